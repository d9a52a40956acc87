// A batch worker that signs: every PDF it writes is signed on its bytes, before they go to the
// statement's group, with the key the batch run holds.
#pragma once

#include <string>

namespace monit12 {

// Installs the signature as the PDF's bytes step, with the key the batch run signs with, or,
// given `p12File`, with that file opened here with the password the run sends; `timestampUrl`
// empty for none. Throws SigningError.
void signWorkerPdfs(const std::string &timestampUrl, const std::string &p12File);

} // namespace monit12
