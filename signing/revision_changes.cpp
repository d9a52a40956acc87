/*
 * Reads the first revisionLength bytes of a file as a PDF of their own and compares each of their
 * objects with the object of the same number in the whole file, sorting each difference into one
 * of five kinds. revisionRoles says what each revision object is to a reader, and classify uses
 * that role to tell what a later signature does from a real change. A later signature may add a
 * field to /Fields, add a widget to /Annots, set /SigFlags, drop /NeedAppearances, give an empty
 * signature field its /V, or touch the /DSS. The kinds found become names in a fixed order, and
 * any name makes the result Changed.
 */
#include "signing/revision_changes.h"

#include "signing/revision_roles.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFExc.hh>

#include <array>
#include <functional>
#include <map>
#include <set>

namespace monit12 {

namespace {

// The order of Kind is the order of kKindNames and so of RevisionChanges::kinds; KindCount must
// stay last, as it sizes both arrays.
enum Kind { Pages, ContentStreams, Annotations, FormFields, OtherObjects, KindCount };
constexpr std::array<const char *, KindCount> kKindNames
    = { "pages", "content streams", "annotations", "form fields", "other objects" };
using Found = std::array<bool, KindCount>;

// Streams are equal when their dictionaries and raw bytes are; other objects when their text, the
// object itself resolved, is.
bool sameObject(QPDFObjectHandle before, QPDFObjectHandle after)
{
    // A stream replaced by a non-stream, or the reverse, is a change.
    if (before.isStream() != after.isStream())
        return false;
    if (!before.isStream())
        return before.unparseResolved() == after.unparseResolved();
    if (before.getDict().unparse() != after.getDict().unparse())
        return false;
    // Raw, still encoded bytes are compared, so a stream recompressed to the same content still
    // counts as changed.
    const auto a = before.getRawStreamData();
    const auto b = after.getRawStreamData();
    return a->getSize() == b->getSize()
        && std::equal(a->getBuffer(), a->getBuffer() + a->getSize(), b->getBuffer());
}

// A widget of a signature field: the one kind of element a later signature may add to a page's
// /Annots.
bool isSignatureWidget(QPDFObjectHandle object)
{
    return object.isDictionary() && object.getKey("/Subtype").isNameAndEquals("/Widget")
        && isSignatureField(object);
}

// An array that kept every element it had and gained only elements `allowed` accepts.
bool onlyGrewBy(QPDFObjectHandle before, QPDFObjectHandle after,
    const std::function<bool(QPDFObjectHandle)> &allowed)
{
    // A null `before` stands for an array that did not exist yet, such as a page that gained
    // /Annots; anything but an array on either side is a change.
    if (!after.isArray() || (!before.isNull() && !before.isArray()))
        return false;
    // Elements are matched by text with duplicates counted: [1 0 R 1 0 R] becoming [1 0 R] fails,
    // since the second copy is not found.
    std::multiset<std::string> kept;
    for (QPDFObjectHandle element : after.getArrayAsVector())
        kept.insert(element.unparse());
    if (before.isArray())
        for (QPDFObjectHandle element : before.getArrayAsVector()) {
            const auto found = kept.find(element.unparse());
            if (found == kept.end())
                return false;
            kept.erase(found);
        }
    // What is left after the removal is what the array gained.
    std::multiset<std::string> gained = std::move(kept);
    // Each element of `after` whose text is among the gained is checked, so an element that is
    // both kept and gained must also be allowed.
    for (QPDFObjectHandle element : after.getArrayAsVector())
        if (gained.count(element.unparse()) && !allowed(element))
            return false;
    return true;
}

// Calls `changed` with each key whose value differs between two dictionaries.
void forChangedKeys(QPDFObjectHandle before, QPDFObjectHandle after,
    const std::function<void(const std::string &, QPDFObjectHandle, QPDFObjectHandle)> &changed)
{
    // A key on one side only is compared with null, so added and removed keys are reported too; a
    // side that is no dictionary counts as empty.
    std::set<std::string> keys;
    if (before.isDictionary())
        keys = before.getKeys();
    if (after.isDictionary())
        keys.merge(after.getKeys());
    for (const std::string &key : keys) {
        QPDFObjectHandle a
            = before.isDictionary() ? before.getKey(key) : QPDFObjectHandle::newNull();
        QPDFObjectHandle b = after.isDictionary() ? after.getKey(key) : QPDFObjectHandle::newNull();
        // Values are compared as text, so an indirect value differs only when it points to another
        // object; a change inside that object is found when the object itself is compared.
        if (a.unparse() != b.unparse())
            changed(key, a, b);
    }
}

void compareAcroForm(QPDFObjectHandle before, QPDFObjectHandle after, Found &found)
{
    forChangedKeys(
        before, after, [&](const std::string &key, QPDFObjectHandle a, QPDFObjectHandle b) {
            // Signing drops /NeedAppearances: a viewer that made the appearances anew would
            // change the signed bytes.
            if (key == "/SigFlags" || (key == "/NeedAppearances" && b.isNull()))
                return;
            // A /Fields held in the form dictionary is judged here; a /Fields of its own keeps the
            // same reference and is judged under Role::FieldList.
            if (!(key == "/Fields" && onlyGrewBy(a, b, isSignatureField)))
                found[FormFields] = true;
        });
}

// Only objects already known to differ reach here, and the role the revision gave them decides the
// kind.
void classify(Role role, QPDFObjectHandle before, QPDFObjectHandle after, Found &found)
{
    switch (role) {
    case Role::Catalog:
        forChangedKeys(
            before, after, [&](const std::string &key, QPDFObjectHandle a, QPDFObjectHandle b) {
                // The form is judged by its own rules, a new /Pages reference is a page change,
                // the /DSS may change freely, and any other key is an other change.
                if (key == "/AcroForm")
                    compareAcroForm(a, b, found);
                else if (key == "/Pages")
                    found[Pages] = true;
                else if (key != "/DSS")
                    found[OtherObjects] = true;
            });
        return;
    case Role::AcroForm:
        return compareAcroForm(before, after, found);
    case Role::FieldList:
        // |= keeps a kind found earlier from being cleared.
        found[FormFields] |= !onlyGrewBy(before, after, isSignatureField);
        return;
    case Role::PageTreeNode:
        // Any change to an intermediate page-tree node or a /Kids array counts, whatever it
        // touched.
        found[Pages] = true;
        return;
    case Role::Page:
        forChangedKeys(
            before, after, [&](const std::string &key, QPDFObjectHandle a, QPDFObjectHandle b) {
                // A new /Contents is a content change, /Annots may only gain signature widgets,
                // and any other key, such as /Resources, is a page change.
                if (key == "/Contents")
                    found[ContentStreams] = true;
                else if (key == "/Annots")
                    found[Annotations] |= !onlyGrewBy(a, b, isSignatureWidget);
                else
                    found[Pages] = true;
            });
        return;
    case Role::AnnotationList:
        found[Annotations] |= !onlyGrewBy(before, after, isSignatureWidget);
        return;
    case Role::ContentStream:
        found[ContentStreams] = true;
        return;
    case Role::SignatureField:
        // Signing a field prepared empty gives it its value, and nothing else.
        forChangedKeys(
            before, after, [&](const std::string &key, QPDFObjectHandle a, QPDFObjectHandle) {
                // Only a /V that was absent may appear; a /V replaced, or any other key changed,
                // is a form change.
                if (!(key == "/V" && a.isNull()))
                    found[FormFields] = true;
            });
        return;
    case Role::Field:
        found[FormFields] = true;
        return;
    case Role::Annotation:
        found[Annotations] = true;
        return;
    // Only the /DSS dictionary itself carries this role; objects below it count as Other.
    case Role::SecurityStore:
        return;
    case Role::Other:
        // Objects the catalog walk gave no role, such as fonts, count as other objects.
        found[OtherObjects] = true;
        return;
    }
}

} // namespace

RevisionChanges changesAfterRevision(QPDF &whole, const std::string &file, size_t revisionLength)
{
    // A signature covering the whole file or more has nothing after it to compare.
    if (revisionLength >= file.size())
        return { AfterSigning::Nothing, {} };
    const std::string prefix = file.substr(0, revisionLength);
    QPDF revision;
    revision.setSuppressWarnings(true);
    // With recovery off, a prefix that does not parse as it stands throws into the catch below
    // instead of being rebuilt.
    revision.setAttemptRecovery(false);
    try {
        revision.processMemoryFile("signed revision", prefix.data(), prefix.size());
        const Roles roles = revisionRoles(revision);
        Found found {};
        // A different /Root reference in the trailer means the document was given another catalog.
        if (revision.getTrailer().getKey("/Root").unparse()
            != whole.getTrailer().getKey("/Root").unparse())
            found[OtherObjects] = true;
        // New objects of later updates are not looked at themselves; they count only through the
        // changed revision objects that point to them.
        for (QPDFObjectHandle before : revision.getAllObjects()) {
            QPDFObjectHandle after = whole.getObjectByObjGen(before.getObjGen());
            if (sameObject(before, after))
                continue;
            const auto role = roles.find(before.getObjGen());
            // An object no walk reached is classified as Other.
            classify(role == roles.end() ? Role::Other : role->second, before, after, found);
        }
        RevisionChanges changes { AfterSigning::OnlySignatures, {} };
        // Names follow enum order: content and annotation changes give {"content streams",
        // "annotations"}.
        for (int kind = 0; kind < KindCount; ++kind)
            if (found[size_t(kind)])
                changes.kinds.push_back(kKindNames[size_t(kind)]);
        if (!changes.kinds.empty())
            changes.after = AfterSigning::Changed;
        return changes;
    } catch (const std::exception &) {
        // Any failure reading or walking the revision counts as a change, with this text as its
        // only kind.
        return { AfterSigning::Changed, { "the signed revision is not a readable PDF" } };
    }
}

} // namespace monit12
