// A batch worker that signs: every PDF it writes is signed on its bytes, before they go to the
// statement's group, with the key the batch run holds.
#pragma once

#include <string>

namespace monit12 {

// Reads the certificates from the signing channel and installs the signature as the PDF's
// bytes step; `timestampUrl` empty for none. Throws SigningError.
void signWorkerPdfs(const std::string &timestampUrl);

} // namespace monit12
