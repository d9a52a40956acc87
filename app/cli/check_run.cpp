#include "app/cli/check_run.h"

#include "app/cli/check_report.h"
#include "data/data_file_check.h"
#include "data/posix_data_file.h"
#include "data/regional_settings.h"

#include <cstdio>

namespace monit12 {

int runCheck(const CommandLine &line)
{
    const Separators separators = separatorsFromEnvironment();
    const DataFileCheck check
        = checkDataFile(line.dataFile.toStdString(), decimalSeparatorByte(separators));
    const std::string report = line.checkJson
        ? checkReportJson(line.dataFile, check)
        : checkReportText(line.dataFile, check, separators).toStdString();
    std::fwrite(report.data(), 1, report.size(), stdout);
    if (std::fflush(stdout) != 0)
        return 1;
    return check.reading.complete() ? 0 : 1;
}

} // namespace monit12
