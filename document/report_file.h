// Report files (.qrp): the shown statement saved by the preview window and shown again later.
// They hold the laid-out document, in a small format of the program's own that a loader checks
// field by field: a file from outside is data to validate, never commands to run.
//
// Layout, big-endian (as in the first version, so that its version field reads as 1):
//   8 bytes  magic "\x89QRP\r\n\x1a\n" (a text-mode copy or a foreign file fails here)
//   u16      format version (3; version 2 had no table places, and its text lines are read as
//            outside the table; version 1 held Qt picture recordings and is refused)
//   u16      0
//   u32      length of the body
//   body     f64 paper width, f64 paper height (hundredths of a mm); u8 complete; text error;
//            u32 sheet count; per sheet u32 element count, then the elements, each a u8 kind:
//            1 rectangle: box, u32 fill 0xRRGGBB, u8 kind (0 band, 1 label background, 2 shape)
//            2 text line: f64 size (pt), u8 bold, f64 x, f64 baseline, u32 length, the UTF-16
//                         code units, one f64 advance per code unit, text label, u8 role,
//                         u16 table row + 1 (0 outside the table), u8 table cell (0 there)
//            3 frame bar: box, u8 side (0 top, 1 bottom, 2 left, 3 right), f64 thickness
//            (box: f64 left, top, width, height; text: u32 length, UTF-8 bytes)
//   u32      CRC-32 of everything before it
//
// Every count and length is checked against its limit and against the bytes left before
// anything is allocated, so that memory while loading stays within a few times the file's size.
#pragma once

#include "document/laid_out_document.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace monit12 {

// A file that cannot be written, read or understood; what() is the Italian text for the user.
class ReportFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kReportFileFormatVersion = 3;

// Limits of what the program writes, with room to spare: the statement has 2 sheets of about
// 600 elements, and its longest text (an amount of 4,934 digits) has about 6,600 characters;
// with every amount that long its file takes 2.7 MiB. Within these limits, loading and
// showing a file in the preview takes at most 16 times the file's size plus what a statement
// takes plus 48 MiB (the glyphs of the largest type).
inline constexpr std::uint32_t kMaxReportSheets = 16;
inline constexpr std::uint32_t kMaxReportElementsPerSheet = 100'000;
inline constexpr std::uint32_t kMaxReportTextLength = 1 << 16;
inline constexpr std::uint32_t kMaxReportFileSize = 4 << 20;
// The designs print at 6 to 14 pt; the paper is A4 and every element lies on or near it.
inline constexpr double kMinReportFontSizePt = 4;
inline constexpr double kMaxReportFontSizePt = 36;

// "%1" is the file's name and "%2" the reason, if any: the message of a file that cannot be read
// or written is made by its reader or writer.
[[noreturn]] void throwReportFileError(
    const char *format, const std::string &path, const std::string &reason = {});
inline constexpr const char *kNotAReportFile = "Il file %1 non è un file di report.";

// The file's bytes, and the document back from them; `path` only names the file in messages.
std::string encodeReportFile(const LaidOutDocument &document);
LaidOutDocument decodeReportFile(std::string_view bytes, const std::string &path);

} // namespace monit12
