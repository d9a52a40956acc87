// The files a run writes, one row each. A statement's formats: the option that asks for it, how
// its files are named, its writer and whether that writer needs the GUI libraries. A batch's
// summaries: the file's name in the output folder and its writer. The command line, the single
// runs and the batch all read this table, so that a new format or summary is a row and a writer.
#pragma once

#include <QString>

#include <span>
#include <string>

namespace monit12 {

class FileGroup;
struct LaidOutDocument;
struct StatementCaptions;

enum class OutputKind { Pdf, Png, SummaryCsv, SummaryJson, SummaryXlsx };

// Where one statement goes: a file or a folder of sheets, the sheets' resolution, and the group
// whose commit names the files (a batch's PDF); without a group the files are written at once.
struct OutputPlace
{
    QString path;
    int dpi = 150;
    FileGroup *group = nullptr;
};

struct OutputFormat;
struct RunSummary;

// Throws ExportError naming the file and the reason.
using OutputWriter = void (*)(const OutputFormat &format, const LaidOutDocument &document,
    const StatementCaptions &captions, const OutputPlace &place);
// A step on a finished file's bytes before they are written (a PDF's signature).
using OutputBytesStep = std::string (*)(std::string bytes);
// A summary's bytes; `path` is where they will go, for a writer that needs a file of its own
// beside it while it works. Throws ExportError naming the file and the reason.
using SummaryWriter = std::string (*)(const RunSummary &summary, const std::string &path);

struct OutputFormat
{
    OutputKind kind;
    const char *option; // "--pdf": alone a single run, with --batch the batch's format
    // A batch names its outputs after each data file: "KESTRAVO.TXT" -> "KESTRAVO" + suffix.
    const char *batchSuffix;
    // Empty: one file at the place; otherwise the place is a folder of these sheets, numbered.
    const char *sheetPattern;
    bool needsGui; // drawn by Qt: the writer lives in the GUI part of the program
    OutputWriter write; // null until the GUI part provides it
    OutputBytesStep finishBytes; // null: the bytes are written as made
    // A batch's summary: its file in the output folder ("summary.csv"); null for a statement.
    const char *summaryName = nullptr;
    SummaryWriter writeSummary = nullptr; // null until the batch provides it

    bool summary() const { return summaryName != nullptr; }
};

std::span<const OutputFormat> outputFormats();
const OutputFormat &outputFormat(OutputKind kind);

// The GUI part installs the writers of the rows that need it when it starts, the batch those of
// its summaries.
void provideOutputWriter(OutputKind kind, OutputWriter writer);
void provideSummaryWriter(OutputKind kind, SummaryWriter writer);
// The part that holds what a step needs (a signature's key) installs it.
void provideBytesStep(OutputKind kind, OutputBytesStep step);

// The bytes as the row's step leaves them, for every file of that row a run writes.
std::string finishedBytes(const OutputFormat &format, std::string bytes);

// Writes the statement in `kind`'s format; throws ExportError, also when the writer is missing.
void writeOutput(OutputKind kind, const LaidOutDocument &document,
    const StatementCaptions &captions, const OutputPlace &place);

} // namespace monit12
