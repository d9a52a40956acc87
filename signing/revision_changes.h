// What a PDF gained after one of its revisions: the revision read as a PDF of its own and
// compared with the whole file, object by object.
#pragma once

#include "signing/signature_verification.h"

#include <qpdf/QPDF.hh>

#include <string>
#include <vector>

namespace monit12 {

struct RevisionChanges
{
    AfterSigning after = AfterSigning::NotChecked;
    std::vector<std::string> kinds; // "pages", "content streams", "annotations", "form fields",
                                    // "other objects", in that order
};

// `file` is what `whole` was read from; the revision is its first `revisionLength` bytes.
RevisionChanges changesAfterRevision(QPDF &whole, const std::string &file, size_t revisionLength);

} // namespace monit12
