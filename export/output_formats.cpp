/*
 * Holds the one table of output formats, indexed by OutputKind; the rest of the program reads it,
 * and other parts complete it by installing writers, summary writers and byte steps into its rows.
 * writeOutput looks up a row and calls its writer. The PDF writer is the only one set here: it
 * turns the document into PDF bytes, passes them through the row's step, and writes them at once
 * or hands them to a file group.
 */
#include "export/output_formats.h"

#include "export/export_error.h"
#include "export/statement_export.h"
#include "files/atomic_file.h"
#include "files/file_group.h"

#include <array>

namespace monit12 {

namespace {

// A batch's PDF waits for its group's commit to get its name; a single run's is written at once.
void writePdf(const OutputFormat &format, const LaidOutDocument &document,
    const StatementCaptions &captions, const OutputPlace &place)
{
    // The row's step runs before either path, so a batch's PDF and a single run's PDF get the same
    // bytes.
    const std::string bytes = finishedBytes(format, statementPdfBytes(document, captions));
    if (!place.group) {
        try {
            // localPath keeps the path's bytes, and throwWriteError turns an AtomicFileError into
            // an ExportError naming that path.
            writeFileAtomically(localPath(place.path), bytes);
        } catch (const AtomicFileError &error) {
            throwWriteError(error);
        }
        return;
    }
    try {
        place.group->add(localPath(place.path), bytes);
    } catch (const AtomicFileError &error) {
        // This message names place.path rather than the path the error carries.
        throw ExportError(
            writeErrorText(place.path, QString::fromLocal8Bit(error.what())).toStdString());
    }
}

std::array<OutputFormat, 5> &formats()
{
    // Rows follow the order of OutputKind's enumerators, because outputFormat and the provide
    // functions index the array by the kind's value; a new kind needs its row at the matching
    // place. Being a function-local static, the table is built on first use, whichever caller
    // comes first.
    static std::array<OutputFormat, 5> table { {
        { OutputKind::Pdf, "--pdf", ".pdf", "", false, writePdf, nullptr },
        { OutputKind::Png, "--png", "", "page-%1.png", true, nullptr, nullptr },
        { OutputKind::SummaryCsv, "", "", "", false, nullptr, nullptr, "summary.csv" },
        { OutputKind::SummaryJson, "", "", "", false, nullptr, nullptr, "summary.json" },
        { OutputKind::SummaryXlsx, "", "", "", false, nullptr, nullptr, "summary.xlsx" },
    } };
    return table;
}

} // namespace

std::span<const OutputFormat> outputFormats()
{
    return formats();
}

const OutputFormat &outputFormat(OutputKind kind)
{
    return formats()[std::size_t(kind)];
}

void provideOutputWriter(OutputKind kind, OutputWriter writer)
{
    // Installing replaces whatever the row held, for every later reader of the shared table.
    formats()[std::size_t(kind)].write = writer;
}

void provideSummaryWriter(OutputKind kind, SummaryWriter writer)
{
    formats()[std::size_t(kind)].writeSummary = writer;
}

void provideBytesStep(OutputKind kind, OutputBytesStep step)
{
    formats()[std::size_t(kind)].finishBytes = step;
}

std::string finishedBytes(const OutputFormat &format, std::string bytes)
{
    // A row without a step returns the bytes unchanged.
    return format.finishBytes ? format.finishBytes(std::move(bytes)) : bytes;
}

void writeOutput(OutputKind kind, const LaidOutDocument &document,
    const StatementCaptions &captions, const OutputPlace &place)
{
    const OutputFormat &format = outputFormat(kind);
    // The Png row, for one, starts with no writer, so this is reached until something installs
    // one. For summary rows the option in the message is empty.
    if (!format.write)
        throw ExportError(std::string("no writer for ") + format.option);
    format.write(format, document, captions, place);
}

} // namespace monit12
