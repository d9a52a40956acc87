#include "signing/signature_field.h"

#include "signing/signing_error.h"

#include <map>
#include <set>
#include <utility>

namespace monit12 {

namespace {

using Changes = std::vector<std::pair<std::string, std::string>>;

std::string reference(int number)
{
    return std::to_string(number) + " 0 R";
}

// The dictionary's text with the keys of `changes` set to their text, or removed when it is empty.
std::string dictionaryText(QPDFObjectHandle dictionary, const Changes &changes)
{
    std::map<std::string, std::string> entries;
    for (const std::string &key : dictionary.getKeys())
        entries[key] = dictionary.getKey(key).unparse();
    for (const auto &[key, value] : changes) {
        if (value.empty())
            entries.erase(key);
        else
            entries[key] = value;
    }
    std::string text = "<<";
    for (const auto &[key, value] : entries)
        text += ' ' + QPDFObjectHandle::newName(key).unparse() + ' ' + value;
    return text + " >>";
}

std::string arrayText(QPDFObjectHandle array, const std::string &added)
{
    std::string text = "[";
    for (QPDFObjectHandle &item : array.getArrayAsVector())
        text += item.unparse() + ' ';
    return text + added + ']';
}

UpdatedObject rewritten(QPDFObjectHandle object, std::string text)
{
    return { object.getObjGen().getObj(), object.getObjGen().getGen(), std::move(text) };
}

// "Signature1", or the first such name no field of the form has yet.
std::string freeFieldName(QPDFObjectHandle fields)
{
    std::set<std::string> taken;
    if (fields.isArray())
        for (QPDFObjectHandle &field : fields.getArrayAsVector())
            if (field.isDictionary() && field.getKey("/T").isString())
                taken.insert(field.getKey("/T").getUTF8Value());
    for (int n = 1;; ++n)
        if (!taken.count("Signature" + std::to_string(n)))
            return "Signature" + std::to_string(n);
}

// The array `holder[key]` with `added` appended: the array object rewritten when it is one of
// its own, otherwise the change to make in `holder`.
void appendToArray(QPDFObjectHandle holder, const std::string &key, const std::string &added,
    std::vector<UpdatedObject> &objects, Changes &changes)
{
    QPDFObjectHandle array = holder.getKey(key);
    if (array.isArray() && array.isIndirect())
        objects.push_back(rewritten(array, arrayText(array, added)));
    else if (array.isArray())
        changes.emplace_back(key, arrayText(array, added));
    else if (array.isNull())
        changes.emplace_back(key, '[' + added + ']');
    else
        throwDamaged(key + " is no array");
}

// A certifying signature whose DocMDP permission is 1 forbids every change, a signature too.
void checkChangesAllowed(QPDFObjectHandle root)
{
    QPDFObjectHandle certification = root.getKey("/Perms").getKeyIfDict("/DocMDP");
    if (!certification.isDictionary() || !certification.getKey("/Reference").isArray())
        return;
    for (QPDFObjectHandle &reference : certification.getKey("/Reference").getArrayAsVector()) {
        QPDFObjectHandle permission = reference.getKeyIfDict("/TransformParams").getKeyIfDict("/P");
        if (reference.getKeyIfDict("/TransformMethod").isNameAndEquals("/DocMDP")
            && permission.isInteger() && permission.getIntValue() == 1)
            throw SigningError("the PDF is certified against any change, a signature included");
    }
}

} // namespace

std::vector<UpdatedObject> signatureFieldObjects(
    PdfRevision &revision, int signatureNumber, int widgetNumber)
{
    QPDFObjectHandle root = revision.document().getRoot();
    checkChangesAllowed(root);
    QPDFObjectHandle page = revision.firstPage();
    if (!root.isIndirect() || !page.isIndirect())
        throwDamaged("its catalog or first page is no object of its own");
    QPDFObjectHandle form = root.getKey("/AcroForm");
    if (!form.isNull() && !form.isDictionary())
        throwDamaged("its /AcroForm is no dictionary");

    const std::string name = freeFieldName(form.isNull() ? form : form.getKey("/Fields"));
    // Print flag set, hidden and no-view clear: archival PDF wants every annotation printable.
    std::vector<UpdatedObject> objects { { widgetNumber, 0,
        "<< /Type /Annot /Subtype /Widget /FT /Sig /T "
            + QPDFObjectHandle::newString(name).unparse() + " /V " + reference(signatureNumber)
            + " /F 4 /Rect [0 0 0 0] /P " + page.unparse() + " >>" } };

    Changes pageChanges;
    appendToArray(page, "/Annots", reference(widgetNumber), objects, pageChanges);
    if (!pageChanges.empty())
        objects.push_back(rewritten(page, dictionaryText(page, pageChanges)));

    // Signatures exist and the file is to be changed only by appending; a viewer that
    // regenerated the appearances would break the signature.
    Changes formChanges { { "/SigFlags", "3" }, { "/NeedAppearances", "" } };
    if (form.isNull())
        form = QPDFObjectHandle::newDictionary();
    appendToArray(form, "/Fields", reference(widgetNumber), objects, formChanges);
    const std::string formText = dictionaryText(form, formChanges);
    if (form.isIndirect())
        objects.push_back(rewritten(form, formText));
    else
        objects.push_back(rewritten(root, dictionaryText(root, { { "/AcroForm", formText } })));
    // One array may serve as both the page's annotations and the form's fields: it gains the
    // widget once and is written once.
    std::set<int> written;
    std::erase_if(objects,
        [&](const UpdatedObject &object) { return !written.insert(object.number).second; });
    return objects;
}

} // namespace monit12
