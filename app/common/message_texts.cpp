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

QString errorTextWithPlace(const QString &errorText, const std::string &placeText)
{
    const QString text = errorBoxText(errorText);
    if (placeText.empty())
        return text;
    const QString place = QString::fromStdString(placeText);
    // A place starts "riga"; the lines a file lacks are a sentence of their own.
    if (place.startsWith(QLatin1String("riga ")))
        return text + QStringLiteral(" (") + place + QLatin1Char(')');
    return text + QLatin1Char(' ') + errorBoxText(place);
}

} // namespace monit12
