#include "app/cli/headless_run.h"

#include "app/cli/json_statement.h"
#include "app/common/message_texts.h"
#include "app/common/qt_messages.h"
#include "app/common/run_error.h"
#include "data/posix_data_file.h"
#include "data/regional_settings.h"
#include "export/export_error.h"
#include "export/output_formats.h"
#include "fonts/font_file_reading.h"
#include "statement/font_file_metrics.h"
#include "statement/statement_document.h"
#include "statement/tf_stampa.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace monit12 {

namespace {

int runJson(const CommandLine &line, const Separators &separators)
{
    const QByteArray json = statementJson(line.dataFile, separators, regionalLocaleName());
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    if (std::fflush(stdout) != 0)
        throw RunError(writeErrorText(
            QStringLiteral("standard output"), QString::fromLocal8Bit(std::strerror(errno))));
    return 0;
}

// A partly filled statement is no statement: on any reading error nothing is written.
// The statement is laid out from the font files alone; only the formats Qt draws need QtGui.
int runExport(const CommandLine &line, const Separators &separators)
{
    dropQtWarnings();
    const FontFileMetrics metrics(readTypefaceFiles());
    TFStampa form(metrics, existingDataFileOpener(localPath(line.dataFile)), separators,
        { [&] { throw RunError(missingFileMessage(line.dataFile)); }, {} });
    // Looked at once the form is made, where the reading's place is known.
    if (!form.complete())
        throw RunError(errorTextWithPlace(
            QString::fromStdU16String(form.readingError()), form.readingErrorPlace()));
    const LaidOutDocument document = layOutStatement(form, metrics);
    writeOutput(outputKindOf(line), document, form.captions(), { line.output, line.dpi });
    return 0;
}

} // namespace

int runHeadless(const QString &, const CommandLine &line)
{
    try {
        if (!dataFileExists(localPath(line.dataFile)))
            throw RunError(missingFileMessage(line.dataFile));
        const Separators separators = regionalSeparators();
        if (line.mode == RunMode::Json)
            return runJson(line, separators);
        return runExport(line, separators);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", userText(error).toUtf8().constData());
        return 1;
    }
}

} // namespace monit12
