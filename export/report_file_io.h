// Report files on disk: the preview window saves the shown statement and shows it again.
#pragma once

#include "document/report_file.h"

#include <string>

namespace monit12 {

// Written under a temporary name and renamed into place; throws ReportFileError.
void writeReportFile(const LaidOutDocument &document, const std::string &path);

// Throws ReportFileError for a missing, foreign, truncated, corrupted, older or newer file.
LaidOutDocument readReportFile(const std::string &path);

} // namespace monit12
