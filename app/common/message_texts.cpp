#include "app/common/message_texts.h"

namespace monit12 {

QString missingFileMessage(const QString &fileName)
{
    return QStringLiteral("Non trovo il file ") + fileName
        + QStringLiteral(" impossibile proseguire.");
}

QString errorBoxText(const QString &errorText)
{
    if (!errorText.isEmpty() && errorText.back() > QLatin1Char('.'))
        return errorText + QLatin1Char('.');
    return errorText;
}

} // namespace monit12
