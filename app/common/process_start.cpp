/*
 * Prepares a run before any work: ignores SIGXFSZ, applies --locale, and checks what the run
 * depends on, printing any failure as "title: message" and returning exit status 2 instead of
 * throwing.
 */
#include "app/common/process_start.h"

#include "app/common/drawable_separators.h"
#include "app/common/run_error.h"
#include "data/regional_settings.h"
#include "export/pdf_document_time.h"

#include <csignal>
#include <cstdio>

namespace monit12 {

namespace {

bool writesPdf(const CommandLine &line)
{
    return (line.mode == RunMode::Pdf || line.mode == RunMode::Batch
               || line.mode == RunMode::BatchWorker)
        && outputKindOf(line) == OutputKind::Pdf;
}

// The runs that draw the statement: the desktop and every output format.
bool drawsStatement(const CommandLine &line)
{
    switch (line.mode) {
    case RunMode::Desktop:
    case RunMode::Pdf:
    case RunMode::Png:
    case RunMode::Batch:
    case RunMode::BatchWorker:
        return true;
    default:
        return false;
    }
}

void checkEnvironment(const CommandLine &line)
{
    if (writesPdf(line))
        pdfDocumentTime();
    if (drawsStatement(line))
        checkDrawableSeparators(regionalSeparators(), regionalLocaleName());
}

} // namespace

int prepareRun(const CommandLine &line, const QString &title)
{
    // Ignored so that going over the file size limit makes a write fail with an error instead of
    // killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Applied before the checks, which read the regional separators and locale name.
    if (!line.locale.isEmpty())
        chooseLocale(line.locale.toStdString());
    try {
        checkEnvironment(line);
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", title.toUtf8().constData(), error.what());
        return 2;
    }
}

} // namespace monit12
