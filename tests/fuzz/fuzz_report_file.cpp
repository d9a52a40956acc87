// Feeds arbitrary bytes to the report-file loader. The first byte chooses how the rest is used:
// odd, as a whole file; even, as a file body that gets a valid header and checksum, so that the
// fuzzer reaches the field checks behind the checksum. Oracles: nothing crashes, reads out of
// bounds or allocates without bound, and a file that is accepted is exactly the bytes the writer
// makes of what was read (so the loader takes only what the program itself writes).
#include "document/report_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void put32(std::string &bytes, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char(v >> shift);
}

std::uint32_t crc32(std::string_view bytes)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes) {
        c ^= std::uint8_t(b);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

std::string wrapped(std::string_view body)
{
    std::string file("\x89QRP\r\n\x1a\n", 8);
    file += char(monit12::kReportFileFormatVersion >> 8);
    file += char(monit12::kReportFileFormatVersion & 0xFF);
    file += std::string(2, '\0');
    put32(file, std::uint32_t(body.size()));
    file += body;
    put32(file, crc32(file));
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::string file = (data[0] & 1) ? std::string(rest) : wrapped(rest);
    try {
        const monit12::LaidOutDocument document = monit12::decodeReportFile(file, "fuzz.qrp");
        const std::string again = monit12::encodeReportFile(document);
        // A file of the current version is written back byte for byte; an older one that is
        // still read is written in the current version, which must give the same document.
        const bool current = std::uint8_t(file[8]) == (monit12::kReportFileFormatVersion >> 8)
            && std::uint8_t(file[9]) == (monit12::kReportFileFormatVersion & 0xFF);
        if (current ? again != file : monit12::decodeReportFile(again, "fuzz.qrp") != document)
            std::abort();
    } catch (const monit12::ReportFileError &) {
    }
    return 0;
}
