/*
 * Checks a data file with the regional separators, turns the result into text or JSON, and prints
 * it. The exit status combines two things: whether the report reached standard output, and whether
 * the reading was complete.
 */
#include "app/cli/check_run.h"

#include "app/cli/check_report.h"
#include "app/cli/report_output.h"
#include "data/data_file_check.h"
#include "data/posix_data_file.h"
#include "data/regional_settings.h"
#include "export/export_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace monit12 {

int runCheck(const CommandLine &line)
{
    const Separators separators = regionalSeparators();
    const std::string localeName = regionalLocaleName();
    const DataFileCheck check
        = checkDataFile(localPath(line.dataFile), decimalSeparatorByte(separators));
    const std::string report = line.checkJson
        ? checkReportJson(line.dataFile, check, separators, localeName)
        : checkReportText(line.dataFile, check, separators, localeName).toStdString();
    // A failed write returns 1 before the check's own verdict is consulted.
    if (!printReport(report))
        return 1;
    return check.reading.complete() ? 0 : 1;
}

} // namespace monit12
