// What each object of a PDF revision is to a reader, from where the catalog reaches it: the
// catalog, the form and its fields, the page tree, a page, its annotations and what it draws.
#pragma once

#include <qpdf/QPDF.hh>

#include <map>

namespace monit12 {

enum class Role {
    Other,
    Catalog,
    AcroForm,
    FieldList,
    PageTreeNode,
    Page,
    AnnotationList,
    ContentStream, // a page's /Contents, or an XObject it draws
    Field,
    SignatureField,
    Annotation,
    SecurityStore,
};

using Roles = std::map<QPDFObjGen, Role>;

// The role of each indirect object the catalog reaches; an object reached in two ways has the
// first of: the form's, then the pages'.
Roles revisionRoles(QPDF &revision);

// A field or widget whose field type, its own or inherited, is /Sig.
bool isSignatureField(QPDFObjectHandle object);

} // namespace monit12
