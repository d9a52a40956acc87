// How many more files this process may have open at once: the soft limit on open descriptors
// (`ulimit -n`) less those open now. The batch fits its workers, their pipes and a worker's group
// of files to it.
#pragma once

namespace monit12 {

// The soft limit on open descriptors.
int descriptorLimit();
// Descriptors that may still be opened.
int freeDescriptors();

} // namespace monit12
