/*
 * Moves report files between disk and the document. A save hands the encoded document to
 * writeFileAtomically, and a load reads the whole file in 64 KiB chunks and passes the bytes to
 * decodeReportFile. Either failure becomes a ReportFileError with an Italian message naming the
 * path.
 */
#include "export/report_file_io.h"

#include "files/atomic_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace monit12 {

void writeReportFile(const LaidOutDocument &document, const std::string &path)
{
    try {
        writeFileAtomically(path, encodeReportFile(document));
    } catch (const AtomicFileError &error) {
        throwReportFileError("Impossibile salvare il file di report %1 (%2).", path, error.what());
    }
}

LaidOutDocument readReportFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throwReportFileError(
            "Impossibile aprire il file di report %1 (%2).", path, std::strerror(errno));
    std::string bytes;
    std::array<char, 1 << 16> chunk;
    // The loop also takes a short last chunk: read() then fails at the end of the file, but
    // gcount() still holds the bytes read.
    while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0) {
        bytes.append(chunk.data(), std::size_t(file.gcount()));
        // Far more than any statement: a stray huge file stays out of memory.
        if (bytes.size() > kMaxReportFileSize)
            throwReportFileError(kNotAReportFile, path);
    }
    if (file.bad())
        throwReportFileError(
            "Impossibile leggere il file di report %1 (%2).", path, std::strerror(errno));
    return decodeReportFile(bytes, path);
}

} // namespace monit12
