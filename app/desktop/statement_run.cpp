/*
 * Each statement run reads the launcher's data file into a new statement form and opens its
 * preview. StatementRuns keeps every form and the font measures read once at construction until it
 * is destroyed, and FStampa follows the newest form.
 */
#include "app/desktop/statement_run.h"

#include "app/common/message_texts.h"
#include "app/desktop/tf_menu.h"
#include "app/dialogs/message_boxes.h"
#include "app/preview/preview_operation.h"
#include "app/preview/proposed_pdf_path.h"
#include "data/posix_data_file.h"
#include "data/regional_settings.h"
#include "export/export_error.h"
#include "export/statement_export.h"
#include "fonts/font_file_reading.h"
#include "painting/private_font_config.h"
#include "statement/tf_stampa.h"

namespace monit12 {

TFStampa *FStampa = nullptr;

StatementRuns::StatementRuns()
    : m_fonts(readTypefaceFiles())
{
    makeStatementFontsDrawable();
}

StatementRuns::~StatementRuns()
{
    // Cleared before the forms go, so the global never points at a destroyed form.
    FStampa = nullptr;
    while (!m_forms.empty())
        m_forms.pop_back();
}

void StatementRuns::run(TFMenu &launcher)
{
    // The separators in force when the data file is read.
    const Separators separators = regionalSeparators();
    launcher.NomeFile = launcher.dataFile();
    const QString nomeFile = launcher.NomeFile;
    // Missing-file and error reports go to message boxes; nomeFile is captured by copy, so they do
    // not depend on the launcher.
    m_forms.push_back(
        std::make_unique<TFStampa>(m_fonts, existingDataFileOpener(localPath(nomeFile)), separators,
            TFStampa::Reporting {
                [nomeFile] { showPlainMessage(nullptr, missingFileMessage(nomeFile)); },
                [](const std::u16string &text) {
                    showErrorBox(nullptr, QString::fromStdU16String(text));
                } }));
    FStampa = m_forms.back().get();
    // The preview gets the reading error and its place, and proposes a PDF named after the
    // municipality and year the reading found.
    previewComposite(FStampa->QRCompositeReport1, m_fonts, FStampa->complete(),
        QString::fromStdU16String(FStampa->readingError()).toStdString(),
        proposedPdfPath(nomeFile, QString::fromStdU16String(FStampa->captions().municipality),
            QString::fromStdU16String(FStampa->captions().year)),
        statementPdfTitle(FStampa->captions()), FStampa->readingErrorPlace());
}

} // namespace monit12
