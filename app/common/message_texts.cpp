#include "app/common/message_texts.h"

#include "export/export_error.h"

namespace monit12 {

QString missingFileMessage(const QString &fileName)
{
    return QStringLiteral("Non trovo il file ") + shownPath(fileName)
        + QStringLiteral(" impossibile proseguire.");
}

QString errorBoxText(const QString &errorText)
{
    if (!errorText.isEmpty() && errorText.back() > QLatin1Char('.'))
        return errorText + QLatin1Char('.');
    return errorText;
}

} // namespace monit12
