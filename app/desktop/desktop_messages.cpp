#include "app/desktop/desktop_messages.h"

#include <QString>
#include <QtGlobal>

namespace monit12 {

namespace {

QtMessageHandler g_previousHandler = nullptr;

void dropNotice(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Qt falls back to a folder of its own and says so: nothing for the user to act on.
    if (type == QtWarningMsg
        && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    // Qt hands back its own default handler when none was installed before.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

void dropRuntimeFolderNotice()
{
    const QtMessageHandler before = qInstallMessageHandler(dropNotice);
    if (before != dropNotice)
        g_previousHandler = before;
}

} // namespace monit12
