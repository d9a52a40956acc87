/*
 * Drops Qt's debug, information and warning messages; critical and fatal ones still reach the
 * handler installed before.
 */
#include "app/common/qt_messages.h"

#include <QtGlobal>

namespace monit12 {

namespace {

QtMessageHandler previousHandler = nullptr;

void keepSevereOnly(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtCriticalMsg && type != QtFatalMsg)
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

void dropQtWarnings()
{
    const QtMessageHandler before = qInstallMessageHandler(keepSevereOnly);
    // Without this check a second call would record this handler as its own predecessor.
    if (before != keepSevereOnly)
        previousHandler = before;
}

} // namespace monit12
