// Shared by the preview tests: a QApplication with the statement's fonts, a filled statement
// on a data file written here, and a hand that answers the next message box.
#pragma once

#include "document/laid_out_document.h"
#include "statement/font_file_metrics.h"
#include "statement/tf_stampa.h"
#include "tests/support/qstring_printer.h"

#include "app/preview/preview_actions.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QPrintPreviewWidget;

namespace monit12 {

namespace test {
class PrivateCupsScheduler;
}

class PreviewWindow;

const FontFileMetrics &previewFonts();

// The print scheduler of this test process, started by main() before the application object,
// and why it does not run (empty when it does).
void setPrintScheduler(test::PrivateCupsScheduler *scheduler, const QString &problem);
test::PrivateCupsScheduler *printScheduler();
QString printSchedulerProblem();

// A 38-line data file: the municipality's name on the header, every amount 1,00 euro.
QByteArray dataFileFor(const QByteArray &municipality);

// The statement form filled from a data file in a directory of its own.
class FilledStatement
{
public:
    explicit FilledStatement(const QByteArray &municipality = "COMUNE DI PROVA");
    TFStampa &form() { return *m_form; }
    CompositeReport &composite() { return m_form->QRCompositeReport1; }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TFStampa> m_form;
};

// The sheets of a generation pass, as the preview shows them.
LaidOutDocument layOutSheets(CompositeReport &composite);

// A sheet at 60 dpi; sheets compare by these pixels.
QImage sheetImage(const LaidOutDocument &document, std::size_t sheet);
// Pixels that are not white.
int inkPixels(const QImage &image);

// The caption and text of the message box that the next action opens, which is then answered
// with the button of the given text (or its default button when empty).
struct AnsweredBox
{
    QString title;
    QString text;
};
AnsweredBox answerNextMessageBox(const std::function<void()> &action, const QString &button = {});

// Answers every message box with the button of text `button` (its default button when empty),
// noting its text, and accepts every file dialog with `file`, noting its proposal; stops when
// destroyed.
struct DialogHand
{
    QStringList boxes;
    QStringList titles;
    QString proposed;
    QTimer poll;

    DialogHand(const QString &button, const QString &file);
};

// The window's commands and its sheet view, found as the user's input finds them: by name.
PreviewActions previewActions(const PreviewWindow &window);
QPrintPreviewWidget *previewView(const PreviewWindow &window);

// Triggers the command, choosing `file` in its file dialog; returns the hand that answered its
// message boxes with their default button.
std::unique_ptr<DialogHand> runFileCommand(QAction *command, const QString &file);
// The save and load commands choosing `file`: the texts of the message boxes they showed.
QStringList saveThroughCommand(const PreviewWindow &window, const QString &file);
QStringList loadThroughCommand(const PreviewWindow &window, const QString &file);

// The statement the window shows, as its save command writes it.
LaidOutDocument shownDocument(const PreviewWindow &window);

// Runs a command-line tool and returns its standard output.
QByteArray toolOutput(const QString &program, const QStringList &arguments);

} // namespace monit12
