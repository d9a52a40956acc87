// The data files of a batch: every entry whose name ends in ".TXT" or ".txt" in the input folder
// and its subfolders, in name order, each with the place its statement is written to. Entries
// that cannot be data files (a FIFO, a socket, a device, a link to nothing, a name the system's
// encoding cannot carry) are listed too, with the reason they get no statement.
#pragma once

#include "export/output_formats.h"

#include <QString>

#include <vector>

namespace monit12 {

using BatchFormat = OutputKind;

struct BatchInput
{
    // The path below the input folder as the summary shows it ("ROMA/KESTRAVO.TXT"), in the
    // visible form of visible_file_name.h.
    QString fileName;
    QString inputPath; // empty when the name cannot be handed on
    // Below the output folder, mirroring the input tree: "ROMA/KESTRAVO.pdf", or the folder
    // "ROMA/KESTRAVO" for PNG sheets; empty when there is none.
    QString outputName;
    QString outputPath;
    // Why the file is not sent to be rendered; the error text it gets instead of a statement.
    QString refusal;
    // The refusal is a name clash: the output place belongs to an earlier file of the list.
    bool clash = false;
};

// What keeps the entry at `path` from being read as a data file (a FIFO, a folder, a link to
// nothing, ...); empty for a regular file. Only looks at the entry: never opens it.
QString entryProblem(const QByteArray &path);

// Name order is the byte order of the paths below the input folder, as `LC_ALL=C ls` sorts.
// Folders are walked wherever they lead (links to folders too), each at most once; a subfolder
// that cannot be read is listed with its reason. Throws nothing: the caller has checked `inDir`.
std::vector<BatchInput> listBatchInputs(
    const QString &inDir, const QString &outDir, BatchFormat format);

} // namespace monit12
