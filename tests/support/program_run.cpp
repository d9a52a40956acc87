/*
 * Runs the program in a new temporary folder holding the given bytes as KESTRAVO.TXT, under the
 * given locale, and returns its exit code, output and error.
 */
#include "tests/support/program_run.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace monit12::test {

ProgramRun runInDataFolder(const QString &binary, const QByteArray &contents,
    const QStringList &arguments, const QString &locale)
{
    QTemporaryDir dir;
    // A null array writes no file, so the program can be run without its data file; an empty
    // non-null array writes an empty file.
    if (!contents.isNull()) {
        QFile f(dir.filePath("KESTRAVO.TXT"));
        f.open(QIODevice::WriteOnly);
        f.write(contents);
    }
    QProcess p;
    p.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these removed, the LC_ALL set next alone decides the locale.
    for (const char *name : { "LC_NUMERIC", "LANG", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM" })
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LC_ALL"), locale);
    p.setProcessEnvironment(env);
    p.start(binary, arguments);
    p.waitForFinished(60000);
    return { p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError() };
}

} // namespace monit12::test
