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
    std::string file("\x89QRP\r\n\x1a\n\x00\x02\x00\x00", 12);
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
        if (monit12::encodeReportFile(document) != file)
            std::abort();
    } catch (const monit12::ReportFileError &) {
    }
    return 0;
}
