// The preview window: shows the rendered statement sheet by sheet, prints it, saves it to a
// report file and shows a saved one again. Its close is refused while the document is produced.
#pragma once

#include "app/preview/preview_actions.h"
#include "app/preview/preview_printing.h"
#include "document/laid_out_document.h"
#include "signing/key_source.h"

#include <QMainWindow>
#include <QPrinter>

#include <string>

class QLabel;
class QLineEdit;
class QPrintPreviewWidget;

namespace monit12 {

class CompositeReport;
class TextMetrics;

class PreviewWindow : public QMainWindow
{
    Q_OBJECT

public:
    // `composite` and `fonts` serve the prints, which lay the statement out afresh.
    PreviewWindow(CompositeReport &composite, const TextMetrics &fonts, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // Puts the window on screen maximised, before the first sheet exists.
    void open();
    // A sheet of the document being produced is complete and is shown at once.
    void addSheet(const LaidOutSheet &sheet);
    // The document is complete: print and load become available and closing is allowed.
    // `errorPlace` says where an incomplete document's reading stopped (data/reading_place.h).
    void setComplete(LaidOutDocument document, std::string errorPlace = {});

    int sheetCount() const { return int(m_document.sheets.size()); }
    int currentSheet() const;
    // A number outside 1 to the sheet count shows sheet 1.
    void goToSheet(int sheet);

    // The printer that printer setup configures and print uses.
    QPrinter &printer() { return m_printing.printer(); }
    // An incomplete statement is printed or exported only once the user confirms it.
    void print();
    void printerSetup();
    // The PDF export's proposal: "<municipality> <year>.pdf" beside the data file.
    void setProposedPdfPath(const QString &path) { m_pdfPath = path; }
    void setPdfTitle(const QString &title) { m_pdfTitle = title; }

signals:
    // The window was closed: the preview is over.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    void connectActions();
    void paintSheets(QPrinter *printer);
    void showDocument();
    void updateState();
    // The save, load and export commands; each reports its failure in an error box.
    void saveAs();
    void loadFrom();
    void exportPdf();
    // Throw the error that the command reports, the shown statement left as it was.
    void exportPdfTo(const QString &path);
    // Exports and signs in one step: the key chosen, its PIN typed, the signer shown.
    void signPdf();
    void signPdfTo(const QString &path, const KeySource &source, std::string secret);
    void saveToFile(const QString &path);
    void loadFromFile(const QString &path);
    bool confirmIfIncomplete(const QString &goOn);
    void showCompleteness();
    void showPrintRange();

    LaidOutDocument m_document;
    std::string m_errorPlace; // where the shown document's reading stopped; none for a loaded one
    bool m_complete = false;
    // After a load, print draws the loaded sheets instead of laying the statement out again.
    bool m_loaded = false;
    QPrinter m_previewPrinter;
    PreviewPrinting m_printing;
    PreviewActions m_actions;
    QPrintPreviewWidget *m_view = nullptr;
    QLineEdit *m_sheetField = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_completeness = nullptr; // says when the statement is incomplete, and why
    QLabel *m_outcome = nullptr; // what became of the last print or export
    QLabel *m_printRange = nullptr; // the sheets printer setup narrowed printing to
    QString m_pdfPath;
    // The exported PDF's title; a statement loaded from a report file has no captions to make
    // one from, so it gets the plain form's name.
    QString m_pdfTitle = QStringLiteral("MONIT/12");
};

} // namespace monit12
