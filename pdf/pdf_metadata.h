// What a PDF says about itself, twice and in agreement, as archival PDF requires: the Info
// dictionary and the XMP metadata packet with the PDF/A identification.
#pragma once

#include <cstdint>
#include <string>

namespace monit12::pdf {

struct DocumentMetadata
{
    std::u16string title;
    std::string creator; // ASCII
    std::string producer; // ASCII
    std::int64_t time = 0; // creation and modification, seconds since 1970 UTC
};

// The Info dictionary, << ... >>.
std::string infoDictionary(const DocumentMetadata &metadata);
// The XMP packet, UTF-8, for an unfiltered metadata stream.
std::string xmpPacket(const DocumentMetadata &metadata);

} // namespace monit12::pdf
