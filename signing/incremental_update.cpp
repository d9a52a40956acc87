/*
 * Appends an incremental update to a PDF held in a string. Each given object is written after the
 * existing bytes, followed by a cross-reference section listing only those objects: a classic
 * table, or an uncompressed cross-reference stream when the trailer asks for one. The new trailer
 * links back to the earlier section through /Prev. Entries are sorted by object number for the
 * cross-reference section, while the returned offsets keep the order in which the objects were
 * given.
 */
#include "signing/incremental_update.h"

#include <algorithm>
#include <cstdio>

namespace monit12 {

namespace {

struct Entry
{
    int number;
    int generation;
    std::size_t offset;
};

// "first count" runs of consecutive object numbers, for /Index and the table's subsections.
std::vector<std::pair<int, int>> runsOf(const std::vector<Entry> &entries)
{
    // Groups sorted numbers into runs: 5, 6, 7, 12 gives (5, 3) and (12, 1); a repeated number
    // starts a new run.
    std::vector<std::pair<int, int>> runs;
    for (const Entry &entry : entries) {
        if (!runs.empty() && runs.back().first + runs.back().second == entry.number)
            ++runs.back().second;
        else
            runs.emplace_back(entry.number, 1);
    }
    return runs;
}

std::string trailerEntries(const UpdateTrailer &trailer, int size)
{
    // /Size must be one more than the highest object number in use.
    std::string text = "/Size " + std::to_string(size) + " /Root " + trailer.root;
    if (!trailer.info.empty())
        text += " /Info " + trailer.info;
    return text + " /Prev " + std::to_string(trailer.previousXref) + " /ID " + trailer.id;
}

void appendTable(
    std::string &pdf, const std::vector<Entry> &entries, const UpdateTrailer &trailer, int size)
{
    const std::size_t xref = pdf.size();
    pdf += "xref\n";
    std::size_t at = 0;
    for (const auto &[first, count] : runsOf(entries)) {
        pdf += std::to_string(first) + ' ' + std::to_string(count) + '\n';
        for (int i = 0; i < count; ++i, ++at) {
            // Each table entry is exactly 20 bytes: a ten-digit offset, a space, a five-digit
            // generation, a space, n and CRLF; the 21st byte holds the terminating null.
            char line[21];
            std::snprintf(
                line, sizeof line, "%010zu %05d n\r\n", entries[at].offset, entries[at].generation);
            pdf += line;
        }
    }
    pdf += "trailer\n<< " + trailerEntries(trailer, size) + " >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n";
}

// The cross-reference stream lists itself; it is left uncompressed.
void appendStream(
    std::string &pdf, std::vector<Entry> entries, const UpdateTrailer &trailer, int streamNumber)
{
    const std::size_t xref = pdf.size();
    // The stream's own entry has the largest number and the largest offset, so the entries stay
    // sorted and the offset width fits every entry.
    entries.push_back({ streamNumber, 0, xref });
    int offsetWidth = 1;
    // The fewest bytes that hold the stream's offset, at most 8: an offset of 70000 (0x11170)
    // needs 3.
    while (offsetWidth < 8 && (xref >> (8 * offsetWidth)) != 0)
        ++offsetWidth;
    std::string data;
    for (const Entry &entry : entries) {
        // Type 1 marks an object stored uncompressed at its offset; the offset and the two-byte
        // generation follow, big-endian.
        data += '\x01';
        for (int byte = offsetWidth - 1; byte >= 0; --byte)
            data += char((entry.offset >> (8 * byte)) & 0xff);
        data += char((entry.generation >> 8) & 0xff);
        data += char(entry.generation & 0xff);
    }
    std::string index;
    for (const auto &[first, count] : runsOf(entries))
        index += (index.empty() ? "" : " ") + std::to_string(first) + ' ' + std::to_string(count);
    // The stream takes the next free number, so /Size is that number plus one.
    pdf += std::to_string(streamNumber) + " 0 obj\n<< /Type /XRef "
        + trailerEntries(trailer, streamNumber + 1) + " /Index [" + index + "] /W [1 "
        + std::to_string(offsetWidth) + " 2] /Length " + std::to_string(data.size())
        + " >>\nstream\n" + data + "\nendstream\nendobj\nstartxref\n" + std::to_string(xref)
        + "\n%%EOF\n";
}

} // namespace

std::vector<std::size_t> appendUpdate(
    std::string &pdf, const std::vector<UpdatedObject> &objects, const UpdateTrailer &trailer)
{
    std::vector<Entry> entries;
    std::vector<std::size_t> offsets;
    // Starts from the earlier trailer's size, raised by any higher number in the update.
    int size = trailer.size;
    for (const UpdatedObject &object : objects) {
        offsets.push_back(pdf.size());
        entries.push_back({ object.number, object.generation, pdf.size() });
        size = std::max(size, object.number + 1);
        pdf += std::to_string(object.number) + ' ' + std::to_string(object.generation) + " obj\n"
            + object.text + "\nendobj\n";
    }
    // Sorted only after writing, so the returned offsets still follow the caller's order.
    std::sort(entries.begin(), entries.end(),
        [](const Entry &a, const Entry &b) { return a.number < b.number; });
    if (trailer.xrefStream)
        appendStream(pdf, std::move(entries), trailer, size);
    else
        appendTable(pdf, entries, trailer, size);
    return offsets;
}

} // namespace monit12
