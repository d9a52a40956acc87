/*
 * Walks the signed revision from its catalog and gives each indirect object it reaches a role: the
 * form and its field tree first, then the page tree with each page's annotations, appearance
 * streams, content streams and XObjects, then the /DSS. mark keeps the first role an object gets,
 * so the order of the walks in the constructor decides objects reached in two ways. firstVisit
 * guards every walk against cycles through one shared set, and kMaxDepth bounds nesting.
 * isSignatureField follows /Parent links to find an inherited /FT.
 */
#include "signing/revision_roles.h"

#include <set>
#include <vector>

namespace monit12 {

namespace {

// The role of each indirect object of the signed revision, from where it is reached.
class RoleMap
{
public:
    explicit RoleMap(QPDF &revision)
    {
        QPDFObjectHandle root = revision.getRoot();
        // Marked first, the catalog keeps its role even if a later walk reaches it again.
        mark(root, Role::Catalog);
        QPDFObjectHandle form = root.getKey("/AcroForm");
        mark(form, Role::AcroForm);
        mark(form.getKey("/Fields"), Role::FieldList);
        // A field merged with its widget is the form's before it is the page's annotation.
        walkFields(form.getKey("/Fields"), 0);
        // Pages come after fields, so a widget already marked Field or SignatureField keeps that
        // role when a page lists it in /Annots.
        walkPageTree(root.getKey("/Pages"), 0);
        mark(root.getKey("/DSS"), Role::SecurityStore);
    }
    const Roles &roles() const { return m_roles; }

private:
    // A walk deeper than this stops without error; what lies below gets no role and is classified
    // as Other.
    static constexpr int kMaxDepth = 64;

    void mark(QPDFObjectHandle object, Role role)
    {
        // try_emplace leaves an existing role in place; direct objects have no number and get
        // none, since their changes show in the object holding them.
        if (object.isIndirect())
            m_roles.try_emplace(object.getObjGen(), role);
    }
    // False for an object walked already: a tree that holds itself is walked once.
    bool firstVisit(QPDFObjectHandle object)
    {
        // Direct objects always pass, as they cannot be reached twice by reference.
        return !object.isIndirect() || m_walked.insert(object.getObjGen()).second;
    }
    void walkPageTree(QPDFObjectHandle node, int depth)
    {
        if (!node.isDictionary() || depth > kMaxDepth || !firstVisit(node))
            return;
        // A node without a /Kids array is taken as a page, whatever its /Type says.
        if (!node.getKey("/Kids").isArray()) {
            mark(node, Role::Page);
            mark(node.getKey("/Annots"), Role::AnnotationList);
            for (QPDFObjectHandle annotation : arrayOf(node.getKey("/Annots"))) {
                mark(annotation, Role::Annotation);
                markAppearances(annotation, Role::Annotation);
            }
            QPDFObjectHandle contents = node.getKey("/Contents");
            mark(contents, Role::ContentStream);
            for (QPDFObjectHandle stream : arrayOf(contents))
                mark(stream, Role::ContentStream);
            walkXObjects(node.getKey("/Resources"), 0);
            return;
        }
        // An intermediate node's resources pass down to the pages below it, so their XObjects are
        // drawn too.
        walkXObjects(node.getKey("/Resources"), 0);
        mark(node, Role::PageTreeNode);
        mark(node.getKey("/Kids"), Role::PageTreeNode);
        for (QPDFObjectHandle kid : node.getKey("/Kids").getArrayAsVector())
            walkPageTree(kid, depth + 1);
    }
    // The streams that show an annotation (normal, rollover, down; each one stream or one per
    // state).
    void markAppearances(QPDFObjectHandle annotation, Role role)
    {
        QPDFObjectHandle appearances
            = annotation.isDictionary() ? annotation.getKey("/AP") : QPDFObjectHandle::newNull();
        if (!appearances.isDictionary())
            return;
        mark(appearances, role);
        for (const char *kind : { "/N", "/R", "/D" }) {
            QPDFObjectHandle shown = appearances.getKey(kind);
            mark(shown, role);
            // A dictionary that is not a stream holds one stream per state; a stream is the
            // appearance itself.
            if (shown.isDictionary() && !shown.isStream())
                for (const std::string &state : shown.getKeys())
                    mark(shown.getKey(state), role);
        }
    }
    // The images and forms a page draws, and those its forms draw in turn.
    void walkXObjects(QPDFObjectHandle resources, int depth)
    {
        if (!resources.isDictionary() || depth > kMaxDepth)
            return;
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        if (!xobjects.isDictionary())
            return;
        for (const std::string &name : xobjects.getKeys()) {
            QPDFObjectHandle xobject = xobjects.getKey(name);
            // A form drawn by several pages, or one that draws itself, is walked once.
            if (!xobject.isStream() || !firstVisit(xobject))
                continue;
            mark(xobject, Role::ContentStream);
            walkXObjects(xobject.getDict().getKey("/Resources"), depth + 1);
        }
    }
    void walkFields(QPDFObjectHandle fields, int depth)
    {
        if (depth > kMaxDepth)
            return;
        for (QPDFObjectHandle field : arrayOf(fields)) {
            if (!firstVisit(field))
                continue;
            // A widget merged with its field is marked here with the field's role.
            mark(field, isSignatureField(field) ? Role::SignatureField : Role::Field);
            // Appearances are marked Field even for a signature field, so any change to them
            // counts as a form change.
            markAppearances(field, Role::Field);
            if (field.isDictionary())
                walkFields(field.getKey("/Kids"), depth + 1);
        }
    }
    static std::vector<QPDFObjectHandle> arrayOf(QPDFObjectHandle array)
    {
        return array.isArray() ? array.getArrayAsVector() : std::vector<QPDFObjectHandle>();
    }

    Roles m_roles;
    std::set<QPDFObjGen> m_walked;
};

} // namespace

Roles revisionRoles(QPDF &revision)
{
    return RoleMap(revision).roles();
}

bool isSignatureField(QPDFObjectHandle object)
{
    // The nearest /FT up the /Parent chain decides; a chain longer than 64 steps, or a loop, gives
    // false.
    for (int depth = 0; object.isDictionary() && depth < 64; ++depth) {
        if (object.hasKey("/FT"))
            return object.getKey("/FT").isNameAndEquals("/Sig");
        object = object.getKey("/Parent");
    }
    return false;
}

} // namespace monit12
