/*
 * Helpers for the preview tests, built on several shared pieces. A process-wide pointer holds the
 * print scheduler, together with the reason it does not run. A statement form is filled from a
 * data file written into its own temporary directory. Sheet layout and 60 dpi rendering share one
 * font-metrics object. Timers poll every 10 ms for the active modal widget, so that message boxes
 * and file dialogs opened inside a blocking command get answered. The save and load helpers
 * trigger the window's own named actions under such a poller. Problems are reported with
 * ADD_FAILURE, so each helper still returns a value.
 */
#include "preview_test_support.h"
#include "data/posix_data_file.h"

#include "app/preview/preview_window.h"
#include "data/regional_settings.h"
#include "document/report_file.h"
#include "fonts/font_file_reading.h"
#include "painting/private_font_config.h"
#include "painting/sheet_image.h"
#include "statement/statement_document.h"
#include "tests/support/data_file_builder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace monit12 {

namespace {

test::PrivateCupsScheduler *g_scheduler = nullptr;
// The default problem is not empty, so printScheduler() returns null until setPrintScheduler is
// called with an empty problem.
QString g_schedulerProblem = QStringLiteral("no print scheduler was started");

// Clicks the button of that text, or the default button when `button` is empty.
void answerBox(QMessageBox *box, const QString &button)
{
    // The default button is the fallback for an empty `button` or a text no button carries; when
    // several buttons match, the last one wins.
    QAbstractButton *answer = box->defaultButton();
    for (QAbstractButton *candidate : box->buttons())
        if (!button.isEmpty() && candidate->text() == button)
            answer = candidate;
    // Rejecting ends the box's modal loop, so the blocked action can go on.
    if (answer)
        answer->click();
    else
        box->reject();
}

} // namespace

void setPrintScheduler(test::PrivateCupsScheduler *scheduler, const QString &problem)
{
    g_scheduler = scheduler;
    g_schedulerProblem = problem;
}

test::PrivateCupsScheduler *printScheduler()
{
    // A scheduler that was set but reported a problem is hidden: callers get null and read
    // printSchedulerProblem() instead.
    return g_schedulerProblem.isEmpty() ? g_scheduler : nullptr;
}

QString printSchedulerProblem()
{
    return g_schedulerProblem;
}

// The program's one measure of text, with the statement's fonts made drawable for Qt.
const FontFileMetrics &previewFonts()
{
    // A function-local static, so the fonts are made drawable and read once per process, on the
    // first call, and then shared by every form and layout.
    static const FontFileMetrics metrics = [] {
        makeStatementFontsDrawable();
        return FontFileMetrics(readTypefaceFiles());
    }();
    return metrics;
}

QByteArray dataFileFor(const QByteArray &municipality)
{
    // One euro on every line and as the objective: every amount label and total is written.
    test::Cents cents { { "OB", 100 } };
    // Adds keys E1 to E19 and S1 to S19 beside OB, each 100 cents; for example, k = 7 gives E7 and
    // S7.
    for (int k = 1; k <= 19; ++k) {
        cents[QStringLiteral("E%1").arg(k)] = 100;
        cents[QStringLiteral("S%1").arg(k)] = 100;
    }
    return test::dataFileBytes({ cents, municipality, "2012", "01/01/2012", "31/12/2012" });
}

FilledStatement::FilledStatement(const QByteArray &municipality)
{
    const QString path = m_dir.filePath(QStringLiteral("KESTRAVO.TXT"));
    QFile file(path);
    // A failed open skips the write, and a failed write returns a negative count. The failure is
    // recorded, but construction goes on, so the form's callbacks may add more failures.
    if (!file.open(QIODevice::WriteOnly) || file.write(dataFileFor(municipality)) < 0)
        ADD_FAILURE() << "cannot write " << path.toStdString();
    file.close();
    // The first callback reports a missing data file and the second a reading error; both turn the
    // form's reports into test failures.
    TFStampa::Reporting reporting { [] { ADD_FAILURE() << "data file missing"; },
        [](const std::u16string &text) {
            ADD_FAILURE() << "reading error: " << QString::fromStdU16String(text).toStdString();
        } };
    // The separators come from the fixed name it_IT.UTF-8, not from the machine's locale.
    m_form = std::make_unique<TFStampa>(previewFonts(), existingDataFileOpener(path.toStdString()),
        separatorsForLocaleName("it_IT.UTF-8"), std::move(reporting));
}

LaidOutDocument layOutSheets(CompositeReport &composite)
{
    return layOutComposite(composite, previewFonts());
}

QImage sheetImage(const LaidOutDocument &document, std::size_t sheet)
{
    // A fixed 60 dpi keeps images of the same sheet equal in size, so they can be compared pixel
    // by pixel.
    return renderSheetImage(document, sheet, 60);
}

int inkPixels(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixel(x, y) != qRgb(255, 255, 255);
    return ink;
}

AnsweredBox answerNextMessageBox(const std::function<void()> &action, const QString &button)
{
    AnsweredBox seen;
    QTimer poll;
    // The timer fires only while `action` runs an event loop, such as a modal exec. If no box
    // opens, `seen` is returned empty.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopping first means only the first box is answered; any later box opened by the same
        // action is left to other code.
        poll.stop();
        seen = { box->windowTitle(), box->text() };
        answerBox(box, button);
    });
    poll.start(10);
    action();
    return seen;
}

DialogHand::DialogHand(const QString &button, const QString &file)
{
    // `poll` is a member, so it is destroyed with the hand and the lambda's `this` can never fire
    // on a dead object.
    QObject::connect(&poll, &QTimer::timeout, [this, button, file] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes << box->text();
            titles << box->windowTitle();
            answerBox(box, button);
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            // The proposal is recorded before the name field is overwritten.
            proposed = dialog->selectedFiles().value(0);
            // What the user types into the name field wins over any proposal.
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(file);
            static_cast<QDialog *>(dialog)->accept();
        }
    });
    poll.start(10);
}

PreviewActions previewActions(const PreviewWindow &window)
{
    const auto action = [&](const char *name) {
        auto *found = window.findChild<QAction *>(QLatin1String(name));
        // A missing action adds a failure and leaves its member null.
        if (!found)
            ADD_FAILURE() << "no action " << name;
        return found;
    };
    PreviewActions a;
    a.zoomToFit = action("zoomToFit");
    a.zoomToWidth = action("zoomToWidth");
    a.actualSize = action("actualSize");
    a.zoomIn = action("zoomIn");
    a.zoomOut = action("zoomOut");
    a.firstSheet = action("firstSheet");
    a.previousSheet = action("previousSheet");
    a.nextSheet = action("nextSheet");
    a.lastSheet = action("lastSheet");
    a.goToSheet = action("goToSheet");
    a.printerSetup = action("printerSetup");
    a.print = action("print");
    a.save = action("save");
    a.exportPdf = action("exportPdf");
    a.signPdf = action("signPdf");
    a.load = action("load");
    a.close = action("close");
    return a;
}

QPrintPreviewWidget *previewView(const PreviewWindow &window)
{
    return window.findChild<QPrintPreviewWidget *>();
}

std::unique_ptr<DialogHand> runFileCommand(QAction *command, const QString &file)
{
    // An empty button text answers every box with its default button.
    auto hand = std::make_unique<DialogHand>(QString(), file);
    command->trigger();
    // Stopped once trigger() returns, so the hand answers only what the command itself opened.
    hand->poll.stop();
    return hand;
}

QStringList saveThroughCommand(const PreviewWindow &window, const QString &file)
{
    return runFileCommand(previewActions(window).save, file)->boxes;
}

QStringList loadThroughCommand(const PreviewWindow &window, const QString &file)
{
    return runFileCommand(previewActions(window).load, file)->boxes;
}

LaidOutDocument shownDocument(const PreviewWindow &window)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mostrato.qrp"));
    const QStringList boxes = saveThroughCommand(window, path);
    // A clean save shows no box, so any box text is a failure.
    if (!boxes.isEmpty())
        ADD_FAILURE() << "saving the shown statement: " << boxes.join(u'\n').toStdString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "the shown statement was not saved";
    // If the file could not be opened, readAll() yields no bytes and those empty bytes are still
    // decoded.
    return decodeReportFile(file.readAll().toStdString(), path.toStdString());
}

QByteArray toolOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A timeout after 60 s or a non-zero exit code is a failure, but whatever output arrived is
    // still returned.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

} // namespace monit12
