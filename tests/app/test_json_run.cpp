// Runs the built program with --json on small data files, as a user would from a shell.
#include "tests/data/table_rows.h"
#include "tests/support/data_file_builder.h"
#include "tests/support/program_run.h"
#include "tests/support/qstring_printer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace monit12 {
namespace {

using test::PrintTo;

// A data file of the given cents per figure, the year and period of the sample's year.
QByteArray dataFile(const test::Cents &cents, const QByteArray &name = "COMUNE DI PROVA",
    const QByteArray &year = "2012", const QByteArray &from = "01/01/2012",
    const QByteArray &to = "31/12/2012")
{
    return test::dataFileBytes({ cents, name, year, from, to });
}

using ProcessResult = test::ProgramRun;

ProcessResult runJson(
    const QByteArray &contents, const QString &locale, const QStringList &extra = {})
{
    return test::runInDataFolder(
        MONIT12_BINARY, contents, QStringList { "--json" } + extra, locale);
}

QJsonObject labelsOf(const ProcessResult &run)
{
    return QJsonDocument::fromJson(run.out).object().value("printed").toObject();
}

// The number under `name` in the object `section`, as it stands in the output text.
QByteArray rawNumber(const QByteArray &out, const QByteArray &section, const QByteArray &name)
{
    const QByteArray key = "\"" + name + "\": ";
    const qsizetype at = out.indexOf(key, out.indexOf("\"" + section + "\""));
    if (at < 0)
        return {};
    const qsizetype start = at + key.size();
    qsizetype end = start;
    while (end < out.size() && out[end] != ',' && out[end] != '\n')
        ++end;
    return out.mid(start, end - start);
}

TEST(JsonRun, SampleFileUnderItalianAndCSettings)
{
    const QByteArray contents = test::sampleFileBytes();

    const ProcessResult it = runJson(contents, "it_IT.UTF-8");
    ASSERT_EQ(it.exitCode, 0) << it.err.toStdString();
    const QJsonObject labels = labelsOf(it);
    EXPECT_EQ(labels.value("QRComunedi").toString(), QStringLiteral("COMUNE DI CANTÙ"));
    EXPECT_EQ(labels.value("QRLabel83").toString(), QStringLiteral("COMUNE DI CANTÙ"));
    EXPECT_EQ(labels.value("QRLabel185").toString(),
        QStringLiteral("OBIETTIVO PROGRAMMATICO ANNUALE SALDO FINANZIARIO 2012"));
    EXPECT_EQ(labels.value("QRDalAl").toString(),
        QStringLiteral("Periodo selezionato: dal 01/01/2012 al 31/12/2012"));
    EXPECT_EQ(labels.value("E1").toString(), QStringLiteral("22.187.345,12"));
    EXPECT_EQ(labels.value("EntrateFinaliNette").toString(), QStringLiteral("35.449.153,62"));
    EXPECT_EQ(labels.value("S3Spesefin").toString(), QStringLiteral("33.493.158,09"));
    EXPECT_EQ(labels.value("S10Dif").toString(), QStringLiteral("968.341,53"));
    EXPECT_EQ(labels.value("QRPATTO").toString(), QStringLiteral("Patto rispettato"));
    EXPECT_EQ(labels.size(), 2 + 3 + 1 + 17 + 3 + 17 + 6 + 1); // every value label, none else
    const QJsonObject root = QJsonDocument::fromJson(it.out).object();
    EXPECT_EQ(root.value("schema").toInt(), 2);
    EXPECT_TRUE(root.value("respected").toBool());
    EXPECT_EQ(root.value("verdict").toString(), QStringLiteral("Patto rispettato"));
    EXPECT_DOUBLE_EQ(root.value("amounts").toObject().value("OB").toDouble(), 987654.00);
    EXPECT_EQ(root.keys(),
        (QStringList {
            "amounts", "figures", "printed", "respected", "schema", "separators", "verdict" }));

    // Each computed figure under its summary column's name is the very number its label prints
    // (under the C settings: a full stop, no grouping).
    const ProcessResult c = runJson(contents, "C");
    ASSERT_EQ(c.exitCode, 0);
    EXPECT_EQ(labelsOf(c).value("E1").toString(), QStringLiteral("22187345.12"));
    const std::pair<QByteArray, QString> figures[] = { { "TotEntrCorrNette", "TotEntrCorrNette" },
        { "TotEntrateContoCapi", "TotEntrateContoCapi" }, { "EF N", "EntrateFinaliNette" },
        { "S1Spesecorr", "S1Spesecorr" }, { "S2TotSpeseConCap", "S2TotSpeseConCap" },
        { "SF N", "S3Spesefin" }, { "SFIN", "S5SaldoFin" }, { "DIF", "S10Dif" } };
    const QJsonObject cFigures
        = QJsonDocument::fromJson(c.out).object().value("figures").toObject();
    EXPECT_EQ(cFigures.size(), std::size(figures));
    for (const auto &[figure, label] : figures)
        EXPECT_EQ(QString::fromLatin1(rawNumber(c.out, "figures", figure)),
            labelsOf(c).value(label).toString())
            << figure.toStdString();
}

struct VerdictRow
{
    std::string name;
    test::Cents cents;
    const char *dif;
    bool respected;
};

class JsonVerdict : public testing::TestWithParam<VerdictRow>
{
};

TEST_P(JsonVerdict, FollowsThePrintedDifference)
{
    const VerdictRow &row = GetParam();
    const ProcessResult run = runJson(dataFile(row.cents), "it_IT.UTF-8");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(labelsOf(run).value("S10Dif").toString(), QString::fromLatin1(row.dif));
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object().value("respected").toBool(), row.respected);
}

INSTANTIATE_TEST_SUITE_P(Rows, JsonVerdict,
    testing::Values(
        // The binary residue of 0,01 + 0,04 - 0,05 must not turn a printed 0,00 into a breach.
        VerdictRow { "ResidueOfCents", { { "E1", 1 }, { "E2", 4 }, { "S1", 5 } }, "0,00", true },
        VerdictRow { "OneCentShort", { { "E1", 99999 }, { "OB", 100000 } }, "-0,01", false },
        VerdictRow { "S19DropsOutOfTheDifference", { { "S19", 5000 } }, "0,00", true },
        VerdictRow { "E18LowersTheRevenues", { { "E18", 10000 } }, "-100,00", false },
        VerdictRow { "NegativeObjective", { { "E1", 10000 }, { "S1", 50000 }, { "OB", -50000 } },
            "100,00", true }),
    test::rowName<VerdictRow>);

// The number in "amounts" as it stands in the output text, every digit of it.
QByteArray rawAmount(const QByteArray &out, const QByteArray &name)
{
    return rawNumber(out, "amounts", name);
}

struct AmountRow
{
    std::string name;
    QByteArray field; // the amount field of line 2, E2, in cents
    QByteArray json; // the value as it stands in the output
};

class JsonAmounts : public testing::TestWithParam<AmountRow>
{
};

// Under the C settings the printed label has no grouping and a full stop: the number in
// "amounts" must be that very text.
TEST_P(JsonAmounts, AreTheEurosAsPrinted)
{
    const AmountRow &row = GetParam();
    const ProcessResult run = runJson(test::withAmountField(dataFile({}), 2, row.field), "C");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray number = rawAmount(run.out, "E2");
    EXPECT_EQ(number, row.json);
    // Qt's reader holds doubles only: the rest of the object is read with this number, and the
    // figures summed from it, set aside.
    ProcessResult readable = run;
    readable.out = QString::fromUtf8(run.out)
                       .replace(QRegularExpression(QStringLiteral(": -?[0-9]{300,}\\.[0-9]{2}")),
                           QStringLiteral(": 0"))
                       .toUtf8();
    QJsonParseError error {};
    QJsonDocument::fromJson(readable.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(QString::fromLatin1(number), labelsOf(readable).value("E2").toString());
}

INSTANTIATE_TEST_SUITE_P(Rows, JsonAmounts,
    testing::Values(AmountRow { "WholeCents", "     123456789", "1234567.89" },
        AmountRow { "Negative", "-0000000001250", "-12.50" },
        AmountRow { "HalfACentRoundsAwayFromZero", "          -0.5", "-0.01" },
        AmountRow { "NegativeResiduePrintsAsZero", "        -0.004", "0.00" },
        AmountRow { "Tiny", "     1E-4000  ", "0.00" },
        AmountRow { "ThirtyDigits", "  123456789E23", "123456789" + QByteArray(21, '0') + ".00" },
        AmountRow { "NearTheTopOfDouble", "        15E309", "15" + QByteArray(307, '0') + ".00" },
        // Beyond double: once given as 0, now every digit the sheet prints.
        AmountRow { "BeyondDouble", "        15E310", "15" + QByteArray(308, '0') + ".00" },
        AmountRow { "TopOfTheRange", "        1E4932", "1" + QByteArray(4930, '0') + ".00" },
        AmountRow { "BottomOfTheRange", "       -1E4932", "-1" + QByteArray(4930, '0') + ".00" }),
    test::rowName<AmountRow>);

TEST(JsonRun, HeaderTexts)
{
    const ProcessResult blankStart
        = runJson(dataFile({}, "COMUNE DI PROVA", "12  ", "", "31/12/2012"), "C");
    ASSERT_EQ(blankStart.exitCode, 0);
    EXPECT_EQ(labelsOf(blankStart).value("QRDalAl").toString(), QString());
    EXPECT_EQ(labelsOf(blankStart).value("QRLabel10").toString(), QStringLiteral("12  "));
    EXPECT_EQ(labelsOf(blankStart).value("QRLabel185").toString(),
        QStringLiteral("OBIETTIVO PROGRAMMATICO ANNUALE SALDO FINANZIARIO 12  "));

    const ProcessResult noEnd = runJson(dataFile({}, "PROVA", "2012", "01/01/2012", ""), "C");
    EXPECT_EQ(labelsOf(noEnd).value("QRDalAl").toString(),
        QStringLiteral("Periodo selezionato: dal 01/01/2012 al "));
    EXPECT_EQ(labelsOf(noEnd).value("QRComunedi").toString(), QStringLiteral("PROVA"));
}

struct FailureRow
{
    std::string name;
    QByteArray contents; // null: no data file
    QByteArray err;
};

class JsonFailure : public testing::TestWithParam<FailureRow>
{
};

TEST_P(JsonFailure, GoesToStandardErrorWithStatusOne)
{
    const FailureRow &row = GetParam();
    const ProcessResult run = runJson(row.contents, "it_IT.UTF-8");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err, row.err);
}

INSTANTIATE_TEST_SUITE_P(Rows, JsonFailure,
    testing::Values(FailureRow { "MissingFile", QByteArray(),
                        "Non trovo il file KESTRAVO.TXT impossibile proseguire.\n" },
        // Line 25: S6 with a field of 14 blanks.
        FailureRow { "BlankAmount", test::withAmountField(dataFile({}), 25, QByteArray(14, ' ')),
            "'              ' is not a valid floating point value. (riga 25, posizioni 10-23)\n" },
        FailureRow { "HeaderLineOnly", dataFile({}).split('\n').first() + "\n",
            "'' is not a valid floating point value. Mancano le righe da 2 a 38: il file finisce "
            "alla riga 1.\n" },
        // The whole field, its NUL shown, not a message cut short at the NUL.
        FailureRow { "NulInAField",
            test::withAmountField(dataFile({}), 3,
                QByteArray("     12\0"
                           "345  ",
                    13)
                    + ' '),
            "'     12\\x00345   ' is not a valid floating point value. (riga 3, posizioni "
            "10-23)\n" },
        FailureRow { "Utf16", "\xFF\xFE" + test::recodedFromCp1252(dataFile({}), "UTF-16LE"),
            "Il file è in UTF-16, che il programma non legge: va salvato in UTF-8 o in "
            "Windows-1252. (riga 1, posizione 1)\n" },
        FailureRow { "DecimalFullStopUnderItalianSettings",
            dataFile({}).replace("             0\r\n", "          12.5\r\n"),
            "'          12.5' is not a valid floating point value. (riga 2, posizioni 10-23)\n" }),
    test::rowName<FailureRow>);

struct EncodingRow
{
    std::string name;
    QByteArray contents;
};

class JsonEncodings : public testing::TestWithParam<EncodingRow>
{
};

// The sample saved by an editor in another encoding gives the very same statement.
TEST_P(JsonEncodings, GiveTheCodePageFilesStatement)
{
    const ProcessResult original = runJson(test::sampleFileBytes(), "it_IT.UTF-8");
    ASSERT_EQ(original.exitCode, 0);
    const ProcessResult saved = runJson(GetParam().contents, "it_IT.UTF-8");
    EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_TRUE(saved.err.isEmpty());
    EXPECT_EQ(saved.out, original.out);
    EXPECT_EQ(labelsOf(saved).value("QRComunedi").toString(), QStringLiteral("COMUNE DI CANTÙ"));
}

INSTANTIATE_TEST_SUITE_P(Rows, JsonEncodings,
    testing::Values(
        EncodingRow { "Utf8", test::recodedFromCp1252(test::sampleFileBytes(), "UTF-8") },
        EncodingRow { "Utf8WithByteOrderMark",
            "\xEF\xBB\xBF" + test::recodedFromCp1252(test::sampleFileBytes(), "UTF-8") }),
    test::rowName<EncodingRow>);

// Peak resident memory of one run of the program, in KiB, from the kernel's account of the child.
long peakKiB(const QString &workingDir, const QStringList &arguments)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(workingDir.toLocal8Bit().constData()) != 0)
            ::_exit(127);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1);
        std::vector<QByteArray> storage { QByteArray(MONIT12_BINARY) };
        for (const QString &arg : arguments)
            storage.push_back(arg.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &a : storage)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(MONIT12_BINARY, argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// A line of 200 MB (sparse on disk) is read past, not held: the run's peak memory stays
// that of an ordinary file.
TEST(JsonRun, A200MegabyteLineTakesNoMemory)
{
    QTemporaryDir dir;
    const QByteArray contents = dataFile({ { "E2", 12345 } });
    const qsizetype line2End = contents.indexOf('\n', contents.indexOf('\n') + 1);
    {
        QFile f(dir.filePath("big.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Line 2 up to its CR, then 200 MB of NUL bytes as a hole in the file, then the rest.
        f.write(contents.left(line2End - 1));
        ASSERT_TRUE(f.seek(line2End - 1 + 200'000'000));
        f.write(contents.mid(line2End - 1));
    }
    {
        QFile f(dir.filePath("plain.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    const long plain = peakKiB(dir.path(), { "--json", "plain.txt" });
    const long big = peakKiB(dir.path(), { "--json", "big.txt" });
    ASSERT_GT(plain, 0);
    ASSERT_GT(big, 0) << "the run on the long line failed";
    EXPECT_LT(big - plain, 16 * 1024) << "peak " << big << " KiB against " << plain << " KiB";
}

TEST(JsonRun, UsageErrorsExitWithTwo)
{
    const ProcessResult run = runJson(dataFile({}), "C", { "--frobnicate" });
    EXPECT_EQ(run.exitCode, 2);
    const QList<QByteArray> lines = run.err.split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "monit12: unknown option: --frobnicate");
    EXPECT_TRUE(lines[1].startsWith("Usage: monit12 ")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

} // namespace
} // namespace monit12
