// The files a statement can be written as, one row each: the option that asks for it, how its
// files are named, its writer and whether that writer needs the GUI libraries. The command line,
// the single runs and the batch all read this table, so that a new format is a row and a writer.
#pragma once

#include <QString>

#include <span>
#include <string>

namespace monit12 {

class FileGroup;
struct LaidOutDocument;
struct StatementCaptions;

enum class OutputKind { Pdf, Png };

// Where one statement goes: a file or a folder of sheets, the sheets' resolution, and the group
// whose commit names the files (a batch's PDF); without a group the files are written at once.
struct OutputPlace
{
    QString path;
    int dpi = 150;
    FileGroup *group = nullptr;
};

struct OutputFormat;

// Throws ExportError naming the file and the reason.
using OutputWriter = void (*)(const OutputFormat &format, const LaidOutDocument &document,
    const StatementCaptions &captions, const OutputPlace &place);
// A step on a finished file's bytes before they are written (a PDF's signature).
using OutputBytesStep = std::string (*)(std::string bytes);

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
};

std::span<const OutputFormat> outputFormats();
const OutputFormat &outputFormat(OutputKind kind);

// The GUI part installs the writers of the rows that need it when it starts.
void provideOutputWriter(OutputKind kind, OutputWriter writer);

// Writes the statement in `kind`'s format; throws ExportError, also when the writer is missing.
void writeOutput(OutputKind kind, const LaidOutDocument &document,
    const StatementCaptions &captions, const OutputPlace &place);

} // namespace monit12
