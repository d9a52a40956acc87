// What the preview's status bar and page box say after the user's commands, and that its texts
// are plain: run on Qt's offscreen platform and again on a private X server (preview_status_xvfb).
#include "app/preview/preview_window.h"
#include "app/preview/status_text.h"
#include "preview_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace monit12;

namespace {

// Finds a label by object name; returns nullptr if the window has none.
QLabel *label(const PreviewWindow &window, const char *name)
{
    return window.findChild<QLabel *>(QLatin1String(name));
}

// A window showing the complete statement, active, as the user finds it.
struct ActivePreview
{
    FilledStatement statement;
    // Built from statement.composite(), so statement must stay declared first.
    PreviewWindow window { statement.composite(), previewFonts() };

    ActivePreview()
    {
        window.open();
        window.setComplete(layOutSheets(statement.composite()));
        // Waits until the platform has shown the window, so the focus and key events below reach
        // it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Without a window manager nothing activates a window on an X server but the program.
        QApplication::setActiveWindow(&window);
    }
};

// Each command's text replaces the previous outcome rather than adding to it.
TEST(PreviewStatus, SaveAndLoadSayWhatTheyDidInPlaceOfTheLastOutcome)
{
    ActivePreview preview;
    PreviewWindow &window = preview.window;
    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("prospetto.pdf"));
    const QString saved = dir.filePath(QStringLiteral("prospetto.qrp"));
    // Exports first, so the save's text is seen to replace an export's.
    ASSERT_EQ(runFileCommand(previewActions(window).exportPdf, exported)->boxes, QStringList());
    ASSERT_EQ(label(window, "outcomeStatus")->text(),
        QStringLiteral("Prospetto esportato in %1.").arg(exported));

    ASSERT_EQ(saveThroughCommand(window, saved), QStringList());
    EXPECT_EQ(
        label(window, "outcomeStatus")->text(), QStringLiteral("Report salvato in %1.").arg(saved));

    // Exports again between the save and the load, so the load's text is seen to replace an
    // export's text rather than the save's.
    const QString again = dir.filePath(QStringLiteral("ancora.pdf"));
    ASSERT_EQ(runFileCommand(previewActions(window).exportPdf, again)->boxes, QStringList());
    ASSERT_EQ(loadThroughCommand(window, saved), QStringList());
    EXPECT_EQ(label(window, "outcomeStatus")->text(),
        QStringLiteral("Report caricato da %1.").arg(saved));
}

TEST(PreviewStatus, GoToSheetTypedOutsideTheSheetsShowsTheShownSheetsNumber)
{
    ActivePreview preview;
    PreviewWindow &window = preview.window;
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("sheetField"));
    const struct
    {
        const char *typed;
        int shown;
    } cases[] = { { "2", 2 }, { "5", 1 }, { "2", 2 }, { "0", 1 }, { "2", 2 }, { "x", 1 } };
    for (const auto &c : cases) {
        // Ctrl+G goes to whatever widget has focus; after Return that is no longer the field, as
        // checked below.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
        ASSERT_TRUE(field->hasFocus()) << c.typed;
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(field->hasFocus()) << c.typed;
        EXPECT_EQ(window.currentSheet(), c.shown) << c.typed;
        // The field is rewritten to the sheet actually shown, not left with what was typed.
        EXPECT_EQ(field->text(), QString::number(c.shown)) << c.typed;
        EXPECT_EQ(
            label(window, "sheetStatus")->text(), QStringLiteral("Foglio %1 di 2").arg(c.shown))
            << c.typed;
    }
}

TEST(PreviewStatus, TextsArePlainOneLineAndBoundedWithTheWholeTextInTheTooltip)
{
    ActivePreview preview;
    PreviewWindow &window = preview.window;
    for (const char *name :
        { "sheetStatus", "completenessStatus", "outcomeStatus", "printRangeStatus" })
        EXPECT_EQ(label(window, name)->textFormat(), Qt::PlainText) << name;

    const struct
    {
        std::string error;
        std::string place;
        QString shown; // after "Prospetto incompleto: "
    } cases[] = {
        { "'<h1><u>X</u>        ' is not a valid floating point value", "",
            QStringLiteral("'<h1><u>X</u>        ' is not a valid floating point value.") },
        { "'     6123980O0' is not a valid floating point value", "riga 3, posizioni 10-23",
            QStringLiteral("'     6123980O0' is not a valid floating point value. (riga 3, "
                           "posizioni 10-23)") },
        { "'' is not a valid floating point value",
            "Mancano le righe da 5 a 38: il file finisce alla riga 4",
            QStringLiteral("'' is not a valid floating point value. Mancano le righe da 5 a 38: "
                           "il file finisce alla riga 4.") },
        { std::string(4096, 'A'), "riga 1",
            QString(kStatusTextChars - 23, QLatin1Char('A')) + QChar(0x2026) },
        { "prima riga\nseconda riga", "", QStringLiteral("prima riga") + QChar(0x2026) },
    };
    for (const auto &c : cases) {
        LaidOutDocument document = layOutSheets(preview.statement.composite());
        document.complete = false;
        document.error = c.error;
        window.setComplete(document, c.place);
        QLabel *completeness = label(window, "completenessStatus");
        EXPECT_EQ(completeness->text(), QStringLiteral("Prospetto incompleto: ") + c.shown);
        EXPECT_LE(completeness->text().size(), kStatusTextChars);
        const bool cut = c.shown.endsWith(QChar(0x2026));
        // The tooltip carries the whole error only when the shown text was cut.
        EXPECT_EQ(completeness->toolTip().contains(QString::fromStdString(c.error)), cut);
    }
}

TEST(PreviewStatus, PrinterSetupConfirmsWithConfermaNotStampa)
{
    ActivePreview preview;
    QString confirm;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // A message box that comes before the print dialog is answered with its default button.
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            box->defaultButton()->click();
        } else if (auto *dialog = qobject_cast<QPrintDialog *>(modal)) {
            if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
                confirm = buttons->button(QDialogButtonBox::Ok)->text();
            // Rejected after its confirm button text is read, so nothing is changed.
            dialog->reject();
        }
    });
    poll.start(10);
    previewActions(preview.window).printerSetup->trigger();
    poll.stop();
    EXPECT_EQ(confirm, QStringLiteral("Conferma"));
}

} // namespace
