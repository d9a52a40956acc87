// A folder of its own holding the sample data file as KESTRAVO.TXT and as in/A.TXT, in which the
// built program runs with byte arguments under a chosen locale, as a user's shell would run it.
#pragma once

#include "tests/support/byte_run.h"

#include <QTemporaryDir>

#include <map>
#include <string>
#include <vector>

namespace monit12::test {

class SampleFolder
{
public:
    SampleFolder();

    std::string path(const std::string &name) const;
    // Writes `bytes` as the file `name` below the folder; false when it cannot.
    bool write(const std::string &name, const std::string &bytes) const;

    // Runs `binary` with `arguments` in the folder, under LC_ALL=`locale` (LC_NUMERIC and LANG
    // removed), SOURCE_DATE_EPOCH=1700000000 and the changes in `environment`.
    ByteRun run(const std::string &binary, const std::vector<std::string> &arguments,
        const std::string &locale, std::map<std::string, std::string> environment = {}) const;

private:
    QTemporaryDir m_dir;
};

} // namespace monit12::test
