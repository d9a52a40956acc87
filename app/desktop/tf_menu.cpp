/*
 * The launcher runs the statement from its show handler the first time the program shows it, then
 * posts a quit. A click on SpeedButton1 runs it again. An error from either path ends in an error
 * box instead of escaping into Qt's event loop.
 */
#include "app/desktop/tf_menu.h"

#include "app/common/message_texts.h"
#include "app/common/run_error.h"
#include "app/dialogs/message_boxes.h"
#include "data/posix_data_file.h"
#include "export/export_error.h"

#include <QCoreApplication>
#include <QShowEvent>

#include <exception>

namespace monit12 {

TFMenu *FMenu = nullptr;

TFMenu::TFMenu(std::function<void(TFMenu &)> statementRun, const QString &dataFile, QWidget *parent)
    : QWidget(parent)
    , m_statementRun(std::move(statementRun))
    , m_dataFile(dataFile)
{
    setObjectName(QStringLiteral("FMenu"));
    setWindowTitle(QStringLiteral("FMenu"));
    // Designed as a 219 x 72 pixel window (frame included) at 129, 148; both buttons lie below its
    // client area and show only if the user enlarges the window.
    move(129, 148);
    // 203 x 34 is the client size, 16 and 38 pixels less than the framed 219 x 72.
    resize(203, 34);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Patto di stabilità"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setGeometry(32, 80, 145, 49);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        try {
            SpeedButton1Click();
        } catch (const std::exception &error) {
            showErrorBox(this, userText(error));
        }
    });

    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setAutoRaise(true);
    SpeedButton2->setGeometry(32, 136, 145, 57);
}

void TFMenu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising; only the
    // first show the program requests does the job.
    if (m_shownOnce || event->spontaneous())
        return;
    m_shownOnce = true;
    FormShow();
}

void TFMenu::FormShow()
{
    NomeFile = m_dataFile;
    try {
        if (dataFileExists(localPath(NomeFile))) {
            SpeedButton1Click();
            closeLauncher();
        } else {
            showPlainMessage(nullptr, missingFileMessage(NomeFile));
            closeLauncher();
        }
    } catch (const std::exception &error) {
        // The launcher stays open: the user may close it or start a new statement run.
        showErrorBox(nullptr, userText(error));
    }
}

void TFMenu::SpeedButton1Click()
{
    if (m_statementRun)
        m_statementRun(*this);
}

void TFMenu::closeLauncher()
{
    // Queued, so the event loop handles the quit after the show handler and its modal dialogs have
    // returned.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace monit12
