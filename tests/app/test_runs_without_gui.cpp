// --pdf, --json and a batch of PDFs create no GUI application object: run under a platform
// that does not exist, where creating one stops the process, they still do their work. --png
// does create one (Qt draws its sheets), and is stopped: the check is a real one.
// Nor do --pdf, --json, --check and a batch's coordinator and PDF workers load a GUI library,
// as the dynamic loader's own record of every library a process loads shows; --png does.
#include "tests/support/data_file_builder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CommandRun
{
    const char *name;
    QStringList arguments; // DIR stands for the test's folder
    const char *written; // below DIR
    bool needsGui;
};

void PrintTo(const CommandRun &run, std::ostream *os)
{
    *os << run.name;
}

class WithoutGui : public testing::TestWithParam<CommandRun>
{
};

// DIR/KESTRAVO.TXT and DIR/in/A.TXT, the sample statement's data.
void writeDataFiles(const QTemporaryDir &dir)
{
    QDir().mkpath(dir.filePath(QStringLiteral("in")));
    for (const QString &path : { dir.filePath(QStringLiteral("KESTRAVO.TXT")),
             dir.filePath(QStringLiteral("in/A.TXT")) }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(monit12::test::sampleFileBytes());
    }
}

QStringList argumentsIn(const QTemporaryDir &dir, const QStringList &arguments)
{
    QStringList result;
    for (const QString &argument : arguments)
        result << QString(argument).replace(QStringLiteral("DIR"), dir.path());
    return result;
}

TEST_P(WithoutGui, RunsWhereNoGuiApplicationCanBeCreated)
{
    const CommandRun &run = GetParam();
    QTemporaryDir dir;
    writeDataFiles(dir);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(MONIT12_BINARY), argumentsIn(dir, run.arguments));
    ASSERT_TRUE(process.waitForFinished(60000));
    const bool written = QFile::exists(dir.filePath(QString::fromLatin1(run.written)));
    if (run.needsGui) {
        EXPECT_FALSE(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0);
        EXPECT_FALSE(written);
    } else {
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit)
            << process.readAllStandardError().toStdString();
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        EXPECT_TRUE(written);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, WithoutGui,
    testing::Values(CommandRun { "pdf", { "--pdf", "DIR/s.pdf", "--data", "DIR/KESTRAVO.TXT" },
                        "s.pdf", false },
        CommandRun { "batch_of_pdfs", { "--batch", "DIR/in", "--out", "DIR/out", "--jobs", "1" },
            "out/A.pdf", false },
        CommandRun { "png_needs_one", { "--png", "DIR/sheets", "--data", "DIR/KESTRAVO.TXT" },
            "sheets/page-1.png", true }),
    [](const testing::TestParamInfo<CommandRun> &info) { return std::string(info.param.name); });

// The libraries that draw or talk to a display; loading any of them costs a run its start-up.
constexpr const char *kGuiLibraries[]
    = { "libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libGL", "libEGL", "libOpenGL",
          "libfontconfig", "libfreetype", "libX11", "libxcb", "libxkbcommon" };

struct LoadedLibraries
{
    int processes = 0;
    QStringList gui; // the GUI libraries among them
};

// Every file of the loader's record (one per process: PREFIX.PID), "file=NAME" lines.
LoadedLibraries librariesIn(const QString &folder)
{
    LoadedLibraries loaded;
    QDirIterator files(folder, { QStringLiteral("loaded.*") }, QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ++loaded.processes;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const qsizetype at = line.indexOf("file=");
            if (at < 0)
                continue;
            const QByteArray name = line.mid(at + 5, line.indexOf(' ', at) - at - 5);
            for (const char *library : kGuiLibraries)
                if (name.contains(library) && !loaded.gui.contains(QString::fromUtf8(name)))
                    loaded.gui << QString::fromUtf8(name);
        }
    }
    return loaded;
}

struct LibraryRun
{
    const char *name;
    QStringList arguments; // DIR stands for the test's folder
    int processes; // the batch's coordinator and its worker, or the command and the GUI part
    bool loadsGui;
};

void PrintTo(const LibraryRun &run, std::ostream *os)
{
    *os << run.name;
}

class LoadedLibrariesOf : public testing::TestWithParam<LibraryRun>
{
};

TEST_P(LoadedLibrariesOf, OnlyTheRunsThatDrawLoadGuiLibraries)
{
    const LibraryRun &run = GetParam();
    QTemporaryDir dir;
    writeDataFiles(dir);
    const QString record = dir.filePath(QStringLiteral("record"));
    QDir().mkpath(record);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    env.insert(QStringLiteral("LD_DEBUG_OUTPUT"), record + QStringLiteral("/loaded"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(MONIT12_BINARY), argumentsIn(dir, run.arguments));
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const LoadedLibraries loaded = librariesIn(record);
    EXPECT_EQ(loaded.processes, run.processes);
    if (run.loadsGui)
        EXPECT_TRUE(loaded.gui.contains(QStringLiteral("libQt6Gui.so.6")))
            << loaded.gui.join(QLatin1Char(' ')).toStdString();
    else
        EXPECT_EQ(loaded.gui, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Runs, LoadedLibrariesOf,
    testing::Values(
        LibraryRun { "pdf", { "--pdf", "DIR/s.pdf", "--data", "DIR/KESTRAVO.TXT" }, 1, false },
        LibraryRun { "json", { "--json", "--data", "DIR/KESTRAVO.TXT" }, 1, false },
        LibraryRun { "check", { "--check", "--data", "DIR/KESTRAVO.TXT" }, 1, false },
        LibraryRun {
            "batch_of_pdfs", { "--batch", "DIR/in", "--out", "DIR/out", "--jobs", "1" }, 2, false },
        LibraryRun { "png", { "--png", "DIR/sheets", "--data", "DIR/KESTRAVO.TXT" }, 1, true }),
    [](const testing::TestParamInfo<LibraryRun> &info) { return std::string(info.param.name); });

} // namespace
