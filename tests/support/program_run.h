// Runs the built program as a user would from a shell, in a folder of its own.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace monit12::test {

struct ProgramRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs `binary` with `arguments` in a new folder holding `contents` as KESTRAVO.TXT (none when
// null), under the locale given (LC_ALL; LC_NUMERIC and LANG removed), and with neither a
// runtime folder (XDG_RUNTIME_DIR) nor a Qt platform in its environment, as under a root shell.
ProgramRun runInDataFolder(const QString &binary, const QByteArray &contents,
    const QStringList &arguments, const QString &locale);

} // namespace monit12::test
