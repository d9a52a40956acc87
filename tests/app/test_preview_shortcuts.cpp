// The preview window's keys, as the README lists them: each one pressed on an open preview
// triggers its command and no other, with the command's effect.
#include "app/preview/preview_window.h"
#include "preview_test_support.h"

#include "tests/data/table_rows.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace monit12 {
namespace {

using test::PrintTo;

// Window state read just before the key press, for effects that compare with it; zoomFactor there
// is always the 0.5 the test sets.
struct Before
{
    int sheet = 1;
    qreal zoomFactor = 0;
};

struct ShortcutRow
{
    std::string name;
    QKeyCombination key;
    // Pointer to a member of PreviewActions, so each row picks its expected QAction out of
    // whatever previewActions returns for this window.
    QAction *PreviewActions::*action;
    int startSheet = 1;
    // The command's effect; empty where the command opens a dialog, which is not run here.
    std::function<void(PreviewWindow &, const Before &)> effect = {};
};

class PreviewShortcut : public testing::TestWithParam<ShortcutRow>
{
};

// The same order is used when the spies are made and when they are checked, so spy i always
// watches action i.
std::vector<QAction * PreviewActions::*> allActions()
{
    return { &PreviewActions::zoomToFit, &PreviewActions::zoomToWidth, &PreviewActions::actualSize,
        &PreviewActions::zoomIn, &PreviewActions::zoomOut, &PreviewActions::firstSheet,
        &PreviewActions::previousSheet, &PreviewActions::nextSheet, &PreviewActions::lastSheet,
        &PreviewActions::goToSheet, &PreviewActions::printerSetup, &PreviewActions::print,
        &PreviewActions::save, &PreviewActions::exportPdf, &PreviewActions::signPdf,
        &PreviewActions::load, &PreviewActions::close };
}

TEST_P(PreviewShortcut, TriggersItsCommandOnly)
{
    const ShortcutRow &row = GetParam();
    FilledStatement statement;
    PreviewWindow window(statement.composite(), previewFonts());
    window.open();
    window.setComplete(layOutSheets(statement.composite()));
    // Rows that move back (Home, PageUp) start on sheet 2 so the move to sheet 1 can be seen.
    window.goToSheet(row.startSheet);
    // A zoom that no zoom command gives, so that each of them shows.
    previewView(window)->setZoomFactor(0.5);
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const PreviewActions actions = previewActions(window);
    QAction *expected = actions.*row.action;
    // For dialog commands, the window's handlers are cut from triggered so no dialog opens, while
    // the spy still sees the signal fire.
    if (!row.effect)
        QObject::disconnect(expected, &QAction::triggered, &window, nullptr);
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QAction *PreviewActions::*member : allActions())
        spies.push_back(std::make_unique<QSignalSpy>(actions.*member, &QAction::triggered));
    int closed = 0;
    QObject::connect(&window, &PreviewWindow::closed, [&] { ++closed; });
    const Before before { window.currentSheet(), previewView(window)->zoomFactor() };

    // The key goes to the widget with focus when there is one, as a real key press would.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QTest::keyClick(target, row.key.key(), row.key.keyboardModifiers());

    // Every other action must stay at zero, which catches a key bound to two commands.
    for (std::size_t i = 0; i < spies.size(); ++i) {
        QAction *action = actions.*allActions()[i];
        EXPECT_EQ(spies[i]->count(), action == expected ? 1 : 0)
            << action->objectName().toStdString();
    }
    if (row.effect)
        row.effect(window, before);
    // The closed signal is expected exactly once for Escape and never for any other key.
    EXPECT_EQ(closed, row.action == &PreviewActions::close ? 1 : 0);
}

void zoomMode(PreviewWindow &window, QPrintPreviewWidget::ZoomMode mode)
{
    EXPECT_EQ(previewView(window)->zoomMode(), mode);
}

auto showsSheet(int sheet)
{
    return
        [sheet](PreviewWindow &window, const Before &) { EXPECT_EQ(window.currentSheet(), sheet); };
}

// Rows going forward start on sheet 1 and expect sheet 2, which is also the last of the two
// sheets; Ctrl+G starts on sheet 2 and expects that number selected in the focused field.
const ShortcutRow kShortcutRows[] = {
    { "WholeSheetCtrl1", Qt::CTRL | Qt::Key_1, &PreviewActions::zoomToFit, 1,
        [](PreviewWindow &w, const Before &) { zoomMode(w, QPrintPreviewWidget::FitInView); } },
    { "SheetWidthCtrl2", Qt::CTRL | Qt::Key_2, &PreviewActions::zoomToWidth, 1,
        [](PreviewWindow &w, const Before &) { zoomMode(w, QPrintPreviewWidget::FitToWidth); } },
    { "ActualSizeCtrl0", Qt::CTRL | Qt::Key_0, &PreviewActions::actualSize, 1,
        [](PreviewWindow &w, const Before &) {
            EXPECT_DOUBLE_EQ(previewView(w)->zoomFactor(), 1.0);
        } },
    { "ZoomInPlus", QKeyCombination(Qt::Key_Plus), &PreviewActions::zoomIn, 1,
        [](PreviewWindow &w, const Before &b) {
            EXPECT_GT(previewView(w)->zoomFactor(), b.zoomFactor);
        } },
    { "ZoomOutMinus", QKeyCombination(Qt::Key_Minus), &PreviewActions::zoomOut, 1,
        [](PreviewWindow &w, const Before &b) {
            EXPECT_LT(previewView(w)->zoomFactor(), b.zoomFactor);
        } },
    { "FirstSheetHome", QKeyCombination(Qt::Key_Home), &PreviewActions::firstSheet, 2,
        showsSheet(1) },
    { "PreviousSheetPageUp", QKeyCombination(Qt::Key_PageUp), &PreviewActions::previousSheet, 2,
        showsSheet(1) },
    { "NextSheetPageDown", QKeyCombination(Qt::Key_PageDown), &PreviewActions::nextSheet, 1,
        showsSheet(2) },
    { "LastSheetEnd", QKeyCombination(Qt::Key_End), &PreviewActions::lastSheet, 1, showsSheet(2) },
    { "GoToSheetCtrlG", Qt::CTRL | Qt::Key_G, &PreviewActions::goToSheet, 2,
        [](PreviewWindow &w, const Before &) {
            auto *field = w.findChild<QLineEdit *>(QStringLiteral("sheetField"));
            EXPECT_TRUE(field->hasFocus());
            EXPECT_EQ(field->selectedText(), QStringLiteral("2"));
        } },
    { "PrinterSetupCtrlShiftP", Qt::CTRL | Qt::SHIFT | Qt::Key_P, &PreviewActions::printerSetup },
    { "PrintCtrlP", Qt::CTRL | Qt::Key_P, &PreviewActions::print },
    { "SaveCtrlS", Qt::CTRL | Qt::Key_S, &PreviewActions::save },
    { "ExportPdfCtrlE", Qt::CTRL | Qt::Key_E, &PreviewActions::exportPdf },
    { "SignPdfCtrlShiftF", Qt::CTRL | Qt::SHIFT | Qt::Key_F, &PreviewActions::signPdf },
    { "LoadCtrlO", Qt::CTRL | Qt::Key_O, &PreviewActions::load },
    { "CloseEscape", QKeyCombination(Qt::Key_Escape), &PreviewActions::close, 1,
        [](PreviewWindow &w, const Before &) { EXPECT_FALSE(w.isVisible()); } },
};

INSTANTIATE_TEST_SUITE_P(
    Rows, PreviewShortcut, testing::ValuesIn(kShortcutRows), test::rowName<ShortcutRow>);

} // namespace
} // namespace monit12
