/*
 * Qt versions of the message texts: the error-box and place wording comes from the std::string
 * functions of the same names, with the text converted through UTF-8 both ways.
 */
#include "app/common/message_texts.h"

#include "data/reading_error_text.h"
#include "export/export_error.h"

namespace monit12 {

QString missingFileMessage(const QString &fileName)
{
    return QStringLiteral("Non trovo il file ") + shownPath(fileName)
        + QStringLiteral(" impossibile proseguire.");
}

QString errorBoxText(const QString &errorText)
{
    return QString::fromStdString(monit12::errorBoxText(errorText.toStdString()));
}

QString errorTextWithPlace(const QString &errorText, const std::string &placeText)
{
    return QString::fromStdString(monit12::errorTextWithPlace(errorText.toStdString(), placeText));
}

} // namespace monit12
