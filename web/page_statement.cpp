/*
 * Builds everything the page shows from one in-memory data file in the constructor. It reads the
 * file through TFStampa, lays out the statement, and keeps the layout, the PDF title and file
 * name. When the reading stopped early, it also keeps the error box and notice texts. sheetSvg and
 * pdf then only render the kept layout, the latter with the kept fonts.
 */
#include "web/page_statement.h"

#include "data/memory_data_file.h"
#include "data/reading_error_text.h"
#include "encoding/utf8.h"
#include "pdf/statement_pdf.h"
#include "statement/drawable_separators.h"
#include "statement/font_file_metrics.h"
#include "statement/statement_document.h"
#include "statement/tf_stampa.h"
#include "svg/sheet_svg.h"

namespace monit12 {

std::string refusedSeparatorsText(const Separators &separators, const TypefaceFiles &fonts)
{
    // Separators within code page 1252 are accepted without looking at the fonts. Otherwise only
    // the characters the fonts cannot draw are named, and none means acceptance.
    if (separatorsInCodePage1252(separators))
        return {};
    const std::u32string undrawable = undrawableSeparatorCharacters(separators, fonts);
    if (undrawable.empty())
        return {};
    return "I separatori dei numeri scelti contengono caratteri che il prospetto non può stampare ("
        + codePointsText(undrawable) + "): scegliere un'altra impostazione dei numeri.";
}

PageStatement::PageStatement(const TypefaceFiles &fonts,
    std::shared_ptr<const std::string> dataFile, const Separators &separators)
    : m_fonts(fonts)
{
    const FontFileMetrics metrics(fonts);
    TFStampa form(metrics, memoryDataFileOpener(std::move(dataFile)), separators, {});
    // The layout is made even when the reading stopped, so an incomplete file still shows its
    // sheets.
    m_document = layOutStatement(form, metrics);
    const StatementCaptions &captions = form.captions();
    m_title = statementPdfTitle(captions.year, captions.municipality);
    m_pdfFileName = statementPdfFileName(captions.municipality, captions.year);
    // The error texts are set only here, so a complete reading leaves them as constructed, which
    // the sample test reads as empty.
    if (!form.complete()) {
        const std::string error = utf8FromUtf16(form.readingError());
        m_errorBox = monit12::errorBoxText(error);
        m_notice = "Prospetto incompleto: " + errorTextWithPlace(error, form.readingErrorPlace());
    }
}

PageStatement::~PageStatement() = default;

std::string PageStatement::sheetSvg(std::size_t sheet) const
{
    return monit12::sheetSvg(m_document, sheet);
}

std::string PageStatement::pdf(std::int64_t time) const
{
    // The time goes into the PDF along with the title, so the same layout at another second gives
    // different bytes.
    return statementPdf(m_document, { m_title, time }, m_fonts);
}

} // namespace monit12
