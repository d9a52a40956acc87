// The texts of the program's messages, shared by the message boxes and the runs that print them.
#pragma once

#include <QString>

namespace monit12 {

// "Non trovo il file KESTRAVO.TXT impossibile proseguire."
QString missingFileMessage(const QString &fileName);

// The error's text with a full stop added when its last character sorts after ".".
QString errorBoxText(const QString &errorText);

} // namespace monit12
