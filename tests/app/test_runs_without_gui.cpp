// --pdf, --json and a batch of PDFs create no GUI application object: run under a platform
// that does not exist, where creating one stops the process, they still do their work. --png
// does create one (Qt draws its sheets), and is stopped: the check is a real one.
#include "tests/support/data_file_builder.h"

#include <QDir>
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

TEST_P(WithoutGui, RunsWhereNoGuiApplicationCanBeCreated)
{
    const CommandRun &run = GetParam();
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("in")));
    for (const QString &path : { dir.filePath(QStringLiteral("KESTRAVO.TXT")),
             dir.filePath(QStringLiteral("in/A.TXT")) }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(monit12::test::sampleFileBytes());
    }
    QStringList arguments;
    for (const QString &argument : run.arguments)
        arguments << QString(argument).replace(QStringLiteral("DIR"), dir.path());
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(MONIT12_BINARY), arguments);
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

} // namespace
