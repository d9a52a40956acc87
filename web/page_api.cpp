// The functions the page's script calls in the WebAssembly module. Texts and bytes come back
// through one result buffer: the call returns its address, monit12_result_size() its length.
#include "data/separators.h"
#include "web/page_statement.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

using namespace monit12;

namespace {

TypefaceFiles g_fonts;
std::unique_ptr<PageStatement> g_statement;
std::string g_result;

const char *result(std::string text)
{
    g_result = std::move(text);
    return g_result.c_str();
}

std::vector<std::uint8_t> bytesOf(const std::uint8_t *bytes, std::size_t size)
{
    return { bytes, bytes + size };
}

} // namespace

extern "C" {

// The statement's font files, as the page carries them. Returns an empty text, or why a file
// cannot be used.
EMSCRIPTEN_KEEPALIVE const char *monit12_set_fonts(const std::uint8_t *regular,
    std::size_t regularSize, const std::uint8_t *bold, std::size_t boldSize)
{
    try {
        g_fonts.regular = std::make_shared<TrueTypeFont>(
            "LiberationSans-Regular.ttf", bytesOf(regular, regularSize));
        g_fonts.bold
            = std::make_shared<TrueTypeFont>("LiberationSans-Bold.ttf", bytesOf(bold, boldSize));
        return result({});
    } catch (const std::exception &error) {
        return result(error.what());
    }
}

// Why the separators cannot be used, or an empty text.
EMSCRIPTEN_KEEPALIVE const char *monit12_check_separators(
    const char *decimal, const char *thousands)
{
    return result(refusedSeparatorsText({ decimal, thousands }, g_fonts));
}

// Reads a data file's bytes. Returns an empty text, or the error that stopped everything (the
// reading's own errors leave an incomplete statement instead).
EMSCRIPTEN_KEEPALIVE const char *monit12_read(
    const char *bytes, std::size_t size, const char *decimal, const char *thousands)
{
    try {
        g_statement.reset();
        g_statement = std::make_unique<PageStatement>(g_fonts,
            std::make_shared<const std::string>(bytes, size), Separators { decimal, thousands });
        return result({});
    } catch (const std::exception &error) {
        return result(error.what());
    }
}

EMSCRIPTEN_KEEPALIVE int monit12_sheet_count()
{
    return g_statement ? int(g_statement->sheetCount()) : 0;
}

EMSCRIPTEN_KEEPALIVE const char *monit12_sheet_svg(int sheet)
{
    return result(g_statement->sheetSvg(std::size_t(sheet)));
}

EMSCRIPTEN_KEEPALIVE int monit12_complete()
{
    return g_statement && g_statement->complete() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char *monit12_error_box()
{
    return result(g_statement->errorBoxText());
}

EMSCRIPTEN_KEEPALIVE const char *monit12_notice()
{
    return result(g_statement->notice());
}

EMSCRIPTEN_KEEPALIVE const char *monit12_pdf_file_name()
{
    return result(g_statement->pdfFileName());
}

// The PDF at `time` seconds since 1970 UTC; an empty result when it cannot be made.
EMSCRIPTEN_KEEPALIVE const char *monit12_pdf(double time)
{
    try {
        return result(g_statement->pdf(std::int64_t(time)));
    } catch (const std::exception &) {
        return result({});
    }
}

EMSCRIPTEN_KEEPALIVE std::size_t monit12_result_size()
{
    return g_result.size();
}

} // extern "C"
