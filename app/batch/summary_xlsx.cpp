#include "app/batch/summary_writers.h"

#include "export/export_error.h"
#include "export/pdf_document_time.h"
#include "files/atomic_file.h"
#include "files/file_steps.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace monit12 {

namespace {

// A spreadsheet's number holds 15 significant decimal digits, and no infinity.
constexpr int kSpreadsheetDigits = 15;

// The amount as a spreadsheet number when that number shows exactly the printed amount.
std::optional<double> spreadsheetNumber(const std::string &amount)
{
    const std::size_t first = amount.find_first_of("123456789");
    const std::size_t last = amount.find_last_of("123456789");
    if (first != std::string::npos) {
        int digits = 0;
        for (std::size_t i = first; i <= last; ++i)
            digits += amount[i] != '.';
        if (digits > kSpreadsheetDigits)
            return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(amount.data(), amount.data() + amount.size(), value);
    if (error != std::errc() || end != amount.data() + amount.size() || amount.empty())
        return std::nullopt;
    return value;
}

// Characters, not bytes: a column as wide as its widest cell, within reason.
std::size_t shownLength(const std::string &utf8)
{
    return std::size_t(std::count_if(utf8.begin(), utf8.end(),
        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

struct Formats
{
    lxw_format *header;
    lxw_format *text;
    lxw_format *flagged; // dark red, bold, on a pale fill: still apart when printed in grey
    lxw_format *amount;
    lxw_format *wideAmount; // an amount kept as text: italic, to the right
};

Formats formatsOf(lxw_workbook *book)
{
    Formats f {};
    f.header = workbook_add_format(book);
    format_set_bold(f.header);
    format_set_bottom(f.header, LXW_BORDER_THIN);
    f.text = workbook_add_format(book);
    format_set_num_format(f.text, "@");
    f.flagged = workbook_add_format(book);
    format_set_num_format(f.flagged, "@");
    format_set_bold(f.flagged);
    format_set_font_color(f.flagged, 0x9C0006);
    format_set_bg_color(f.flagged, 0xFFC7CE);
    f.amount = workbook_add_format(book);
    format_set_num_format(f.amount, "#,##0.00");
    f.wideAmount = workbook_add_format(book);
    format_set_num_format(f.wideAmount, "@");
    format_set_italic(f.wideAmount);
    format_set_align(f.wideAmount, LXW_ALIGN_RIGHT);
    return f;
}

void check(lxw_error error, const std::string &path)
{
    if (error != LXW_NO_ERROR)
        throw ExportError(
            writeErrorText(QString::fromStdString(path), QString::fromUtf8(lxw_strerror(error)))
                .toStdString());
}

// The cell as its column's kind has it; returns the characters it shows.
std::size_t writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, SummaryCellKind kind,
    const SummaryCell &cell, const Formats &f, const std::string &path)
{
    if (cell.text.empty())
        return 0;
    if (kind != SummaryCellKind::Text) {
        if (const auto number = spreadsheetNumber(cell.text)) {
            check(worksheet_write_number(sheet, row, column, *number,
                      kind == SummaryCellKind::Amount ? f.amount : nullptr),
                path);
            // The grouping the format adds: one mark every three integer digits.
            return cell.text.size() + cell.text.size() / 4;
        }
        check(worksheet_write_string(sheet, row, column, cell.text.c_str(), f.wideAmount), path);
        return cell.text.size();
    }
    check(worksheet_write_string(
              sheet, row, column, cell.text.c_str(), cell.flagged ? f.flagged : f.text),
        path);
    return shownLength(cell.text);
}

void fillSheet(lxw_workbook *book, const RunSummary &summary, const std::string &path)
{
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Riepilogo");
    const Formats f = formatsOf(book);
    const std::size_t columns = summary.columns.size();
    std::vector<std::size_t> widest(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        check(worksheet_write_string(
                  sheet, 0, lxw_col_t(c), summary.columns[c].name.c_str(), f.header),
            path);
        // Room for the filter's button beside the name.
        widest[c] = summary.columns[c].name.size() + 3;
    }
    for (std::size_t r = 0; r < summary.rowCount; ++r) {
        const std::vector<SummaryCell> cells = summary.row(r);
        for (std::size_t c = 0; c < columns; ++c)
            widest[c] = std::max(widest[c],
                writeCell(sheet, lxw_row_t(r + 1), lxw_col_t(c), summary.columns[c].kind, cells[c],
                    f, path));
    }
    constexpr std::size_t kWidest = 60;
    for (std::size_t c = 0; c < columns; ++c)
        check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                  double(std::min(widest[c] + 1, kWidest)), nullptr),
            path);
    worksheet_freeze_panes(sheet, 1, 0);
    if (columns > 0)
        check(
            worksheet_autofilter(sheet, 0, 0, lxw_row_t(summary.rowCount), lxw_col_t(columns - 1)),
            path);
}

std::string readWhole(int fd, const std::string &path)
{
    std::string bytes;
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0)
            throw ExportError(writeErrorText(
                QString::fromStdString(path), QString::fromLocal8Bit(std::strerror(errno)))
                                  .toStdString());
        if (got == 0)
            return bytes;
        bytes.append(buffer, std::size_t(got));
        offset += got;
    }
}

// Where the library writes: an unnamed file in the summary's folder, which it opens by its name
// under /proc, so that a run killed meanwhile leaves nothing; else a temporary file beside.
struct Scratch
{
    int fd = -1;
    std::string name; // for the library
    std::string temporaryPath; // to remove; empty for an unnamed file
    ~Scratch()
    {
        ::close(fd);
        if (!temporaryPath.empty())
            ::unlink(temporaryPath.c_str());
    }
};

void openScratch(Scratch &scratch, const std::string &path)
{
    scratch.fd = ::open(folderOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (scratch.fd >= 0 && ::access("/proc/self/fd", X_OK) == 0) {
        scratch.name = "/proc/self/fd/" + std::to_string(scratch.fd);
        return;
    }
    if (scratch.fd >= 0)
        ::close(scratch.fd);
    try {
        TemporaryFileName created = createTemporaryBeside(path);
        scratch.fd = created.fd;
        scratch.name = scratch.temporaryPath = created.path;
    } catch (const AtomicFileError &error) {
        throwWriteError(error);
    }
}

} // namespace

std::string summaryXlsxBytes(const RunSummary &summary, const std::string &path)
{
    // The library writes the file it is named: a scratch file, read back, so that the summary
    // itself is placed with the others.
    Scratch scratch;
    openScratch(scratch, path);
    // Each row goes out as the next begins: a large batch is never held as cells.
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(scratch.name.c_str(), &options);
    if (!book)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED, path);
    lxw_doc_properties properties {};
    properties.title = const_cast<char *>("MONIT/12");
    // The date under SOURCE_DATE_EPOCH: the same inputs give the same bytes.
    properties.created = time_t(pdfDocumentTime());
    try {
        check(workbook_set_properties(book, &properties), path);
        fillSheet(book, summary, path);
    } catch (...) {
        workbook_close(book);
        throw;
    }
    check(workbook_close(book), path);
    return readWhole(scratch.fd, path);
}

} // namespace monit12
