// The value labels' texts as a function of a reading: which are written at each stage the
// reading can stop at, the exact texts for crafted files, and the order they are written in.
#include "data/posix_data_file.h"
#include "statement/statement_captions.h"
#include "tests/support/qstring_printer.h"

#include "tests/support/data_file_builder.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <utility>
#include <vector>

namespace monit12 {
namespace {

using test::DataFileContents;

// Decimal comma and full-stop grouping, as in "1.000,00".
const Separators kItalian { ",", "." };
// Decimal point and no grouping, as in "-1234.50".
const Separators kC { ".", "" };

// Reads `contents` as a data file of a folder of its own.
DataFileReading readContents(const QByteArray &contents, const Separators &separators)
{
    // The directory and its file are removed on return; readDataFile is called inside the return
    // statement, so the reading ends before that happens.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KESTRAVO.TXT"));
    QFile file(path);
    // A failed or short write is only recorded, and the reading then reports whatever the file
    // holds.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        ADD_FAILURE() << "cannot write the data file";
    file.close();
    // The reader gets only the decimal separator byte; captionsFor receives the full Separators to
    // format the texts.
    return readDataFile(path.toStdString(), decimalSeparatorByte(separators));
}

StatementCaptions captionsOfFile(const DataFileContents &contents, const Separators &separators)
{
    // Runs the whole path from built bytes through reading to the formatted texts.
    return captionsFor(readContents(test::dataFileBytes(contents), separators), separators);
}

// Every figure tells its member: no two totals print alike.
DataFileContents distinctTotals()
{
    // Only the amounts are set; name, year and period keep DataFileContents' defaults, which give
    // the "COMUNE DI PROVA", 2013 and full-year texts expected below. E18, E19, S19 and OB have no
    // row label of their own; E19's 999,00 appears in no expected text.
    DataFileContents contents;
    contents.cents = {
        { "E1", 100000 },
        { "E2", 20000 },
        { "E3", 3000 },
        { "E4", 400 },
        { "E11", 50000 },
        { "E12", 5000 },
        { "E18", 500 },
        { "E19", 99900 },
        { "S1", 80000 },
        { "S2", 8000 },
        { "S8", 30000 },
        { "S9", 3000 },
        { "S19", 300 },
        { "OB", 60000 },
    };
    return contents;
}

// Records every setCaption call in order, so a test can compare both the texts and the sequence
// they came in.
class RecordingWriter : public CaptionWriter
{
public:
    void setCaption(const std::string &labelName, const std::u16string &text) override
    {
        written.emplace_back(QString::fromStdString(labelName), qText(text));
    }
    std::vector<std::pair<QString, QString>> written;
};

// The labels in the order the statement is filled.
QStringList fillingOrder()
{
    // 6 header labels, E1 to E17, 3 revenue totals, s1 to s17, 6 expenditure figures and QRPATTO
    // make 50, the count a reading that gets past its lines writes.
    QStringList names { "QRComunedi", "QRLabel83", "QRLabel10", "QRLabel25", "QRLabel185",
        "QRDalAl" };
    for (int k = 1; k <= 17; ++k)
        names << QStringLiteral("E%1").arg(k);
    names << "TotEntrCorrNette"
          << "TotEntrateContoCapi"
          << "EntrateFinaliNette";
    for (int k = 1; k <= 17; ++k)
        names << QStringLiteral("s%1").arg(k);
    names << "S1Spesecorr"
          << "S2TotSpeseConCap"
          << "S3Spesefin"
          << "S5SaldoFin"
          << "S9Obiettivo"
          << "S10Dif"
          << "QRPATTO";
    return names;
}

// The texts of a complete reading of distinctTotals(), label by label, in the filling order.
const std::vector<std::pair<QString, QString>> &distinctTotalsTexts()
{
    // Built once on first use; its first 2 entries are the municipality labels and its first 6 the
    // header, the prefixes the stage test cuts at.
    static const std::vector<std::pair<QString, QString>> texts = [] {
        std::vector<std::pair<QString, QString>> t {
            { "QRComunedi", "COMUNE DI PROVA" },
            { "QRLabel83", "COMUNE DI PROVA" },
            { "QRLabel10", "2013" },
            { "QRLabel25", "2013" },
            { "QRLabel185", "OBIETTIVO PROGRAMMATICO ANNUALE SALDO FINANZIARIO 2013" },
            { "QRDalAl", "Periodo selezionato: dal 01/01/2013 al 31/12/2013" },
        };
        // Lines without an entry, E5 to E10 and E13 to E17, print "0,00".
        const std::map<int, QString> revenues { { 1, "1.000,00" }, { 2, "200,00" }, { 3, "30,00" },
            { 4, "4,00" }, { 11, "500,00" }, { 12, "50,00" } };
        for (int k = 1; k <= 17; ++k)
            t.emplace_back(QStringLiteral("E%1").arg(k),
                revenues.count(k) ? revenues.at(k) : QStringLiteral("0,00"));
        // 1.000 + 200 + 30 - 4; 500 - 50 - 5 (E18, which has no row); the two as one chain.
        t.emplace_back("TotEntrCorrNette", "1.226,00");
        t.emplace_back("TotEntrateContoCapi", "445,00");
        // 1.226,00 + 445,00.
        t.emplace_back("EntrateFinaliNette", "1.671,00");
        // s3 to s7 and s10 to s17 print "0,00".
        const std::map<int, QString> expenditures { { 1, "800,00" }, { 2, "80,00" },
            { 8, "300,00" }, { 9, "30,00" } };
        for (int k = 1; k <= 17; ++k)
            t.emplace_back(QStringLiteral("s%1").arg(k),
                expenditures.count(k) ? expenditures.at(k) : QStringLiteral("0,00"));
        // 800 - 80; 300 - 30 - 3 (S19, which has no row); SFIN = 1.671 - 987.
        t.emplace_back("S1Spesecorr", "720,00");
        t.emplace_back("S2TotSpeseConCap", "267,00");
        // 720,00 + 267,00.
        t.emplace_back("S3Spesefin", "987,00");
        // 1.671,00 - 987,00.
        t.emplace_back("S5SaldoFin", "684,00");
        // OB's 60000 cents.
        t.emplace_back("S9Obiettivo", "600,00");
        // 684 - 3 (S19 once more) - 600
        t.emplace_back("S10Dif", "81,00");
        // The difference of 81,00 is not below zero.
        t.emplace_back("QRPATTO", "Patto rispettato");
        return t;
    }();
    return texts;
}

TEST(WriteCaptions, CompleteReadingWritesEveryValueLabelInTheFillingOrder)
{
    const StatementCaptions captions = captionsOfFile(distinctTotals(), kItalian);
    EXPECT_TRUE(captions.complete());
    EXPECT_EQ(qText(captions.error), QString());
    RecordingWriter writer;
    writeCaptions(captions, writer);
    // Checks the texts and their order against the hand-made list of pairs.
    EXPECT_EQ(writer.written, distinctTotalsTexts());
    QStringList names;
    for (const auto &entry : writer.written)
        names << entry.first;
    // Also checks the names against the separately built filling order, so the two hand-made lists
    // cannot drift apart unnoticed.
    EXPECT_EQ(names, fillingOrder());
}

struct StageCase
{
    const char *name;
    ReadingStage stage;
    // 0, 2, 6 or 50: none, the municipality labels, the whole header, or everything.
    int labelsWritten; // the first ones of the filling order
    bool municipality;
    bool yearAndPeriod;
    bool figures;
};

// The stage alone decides: the same data read in full, stopped at each stage in turn.
TEST(CaptionsFor, StageDecidesWhichTextsAreWritten)
{
    // The file is read in full once; each row copies it and changes only the stage and error, so
    // the stage alone can account for any difference.
    const DataFileReading full = readContents(test::dataFileBytes(distinctTotals()), kItalian);
    ASSERT_TRUE(full.complete());
    const StatementCaptions all = captionsFor(full, kItalian);
    const StageCase rows[] = {
        { "open or line 1 failed", ReadingStage::Nothing, 0, false, false, false },
        { "E1 or the objective failed", ReadingStage::NameTaken, 2, true, false, false },
        { "an amount line failed", ReadingStage::HeaderTaken, 6, true, true, false },
        // Every label is written before the file is closed.
        { "closing failed", ReadingStage::LinesRead, 50, true, true, true },
        { "complete", ReadingStage::Complete, 50, true, true, true },
    };
    for (const StageCase &row : rows) {
        SCOPED_TRACE(row.name);
        DataFileReading reading = full;
        reading.stage = row.stage;
        // Any non-empty text serves for a stopped reading; a complete one must carry none.
        reading.error = row.stage == ReadingStage::Complete ? "" : "I/O error 5";
        const StatementCaptions captions = captionsFor(reading, kItalian);

        EXPECT_EQ(captions.stage, row.stage);
        EXPECT_EQ(captions.complete(), row.stage == ReadingStage::Complete);
        EXPECT_EQ(qText(captions.error), QString::fromStdString(reading.error));
        EXPECT_EQ(captions.municipalityWritten(), row.municipality);
        EXPECT_EQ(captions.yearAndPeriodWritten(), row.yearAndPeriod);
        EXPECT_EQ(captions.figuresWritten(), row.figures);

        // A text not written is empty, whatever the data read would give.
        auto text = [](bool written, const std::u16string &complete) {
            return written ? qText(complete) : QString();
        };
        EXPECT_EQ(qText(captions.municipality), text(row.municipality, all.municipality));
        EXPECT_EQ(qText(captions.year), text(row.yearAndPeriod, all.year));
        EXPECT_EQ(qText(captions.objectiveCaption), text(row.yearAndPeriod, all.objectiveCaption));
        EXPECT_EQ(qText(captions.period), text(row.yearAndPeriod, all.period));
        for (std::size_t i = 0; i < 17; ++i) {
            // Each of the 17 revenue and expenditure lines follows the figures flag.
            EXPECT_EQ(qText(captions.revenueLines[i]), text(row.figures, all.revenueLines[i])) << i;
            EXPECT_EQ(
                qText(captions.expenditureLines[i]), text(row.figures, all.expenditureLines[i]))
                << i;
        }
        // Pointers to members walk the ten computed figures with one comparison each.
        for (const std::u16string StatementCaptions::*figure :
            { &StatementCaptions::netCurrentRevenues, &StatementCaptions::netCapitalRevenues,
                &StatementCaptions::netFinalRevenues, &StatementCaptions::netCurrentExpenditure,
                &StatementCaptions::netCapitalExpenditure, &StatementCaptions::netFinalExpenditure,
                &StatementCaptions::financialBalance, &StatementCaptions::objective,
                &StatementCaptions::difference, &StatementCaptions::verdict })
            EXPECT_EQ(qText(captions.*figure), text(row.figures, all.*figure));

        RecordingWriter writer;
        writeCaptions(captions, writer);
        const auto &texts = distinctTotalsTexts();
        // writeCaptions must write exactly a prefix of the full filling order, its length set by
        // the stage.
        const std::vector<std::pair<QString, QString>> firstTexts(
            texts.begin(), texts.begin() + row.labelsWritten);
        EXPECT_EQ(writer.written, firstTexts);
    }
}

// The raw header fields as bytes, and the four texts they must print as.
struct HeaderCase
{
    const char *name;
    QByteArray nameField;
    QByteArray year;
    QByteArray from;
    QByteArray to;
    QString municipality;
    QString yearText;
    QString objectiveCaption;
    QString period;
};

TEST(CaptionsFor, HeaderTextsAsPrinted)
{
    // Each row shows a rule: the name and the period bounds are trimmed and no "COMUNE DI" prefix
    // is added; an empty period start leaves no period text even when the end is filled, while an
    // empty end still gives the "dal ... al " frame; the year is printed as read, blanks included;
    // a name of blanks prints as an empty municipality.
    const HeaderCase rows[] = {
        { "full header", "COMUNE DI CANT\xD9", "2013", "01/01/2013", "31/12/2013",
            QStringLiteral("COMUNE DI CANTÙ"), "2013",
            "OBIETTIVO PROGRAMMATICO ANNUALE SALDO FINANZIARIO 2013",
            "Periodo selezionato: dal 01/01/2013 al 31/12/2013" },
        { "name without prefix, free-text period", "  ROMA\t", "2012", "  primo   ", "ultimo",
            "ROMA", "2012", "OBIETTIVO PROGRAMMATICO ANNUALE SALDO FINANZIARIO 2012",
            "Periodo selezionato: dal primo al ultimo" },
        { "empty period start, end filled", "PROVA", "2013", "", "31/12/2013", "PROVA", "2013",
            "OBIETTIVO PROGRAMMATICO ANNUALE SALDO FINANZIARIO 2013", "" },
        { "period start without end", "PROVA", "2013", "01/01/2013", "", "PROVA", "2013",
            "OBIETTIVO PROGRAMMATICO ANNUALE SALDO FINANZIARIO 2013",
            "Periodo selezionato: dal 01/01/2013 al " },
        { "year of blanks", "PROVA", "    ", "01/01/2013", "31/12/2013", "PROVA", "    ",
            "OBIETTIVO PROGRAMMATICO ANNUALE SALDO FINANZIARIO     ",
            "Periodo selezionato: dal 01/01/2013 al 31/12/2013" },
        { "year of two digits and two blanks", "PROVA", "12  ", "", "", "PROVA", "12  ",
            "OBIETTIVO PROGRAMMATICO ANNUALE SALDO FINANZIARIO 12  ", "" },
        { "name of blanks", QByteArray(100, ' '), "2013", "", "", "", "2013",
            "OBIETTIVO PROGRAMMATICO ANNUALE SALDO FINANZIARIO 2013", "" },
    };
    for (const HeaderCase &row : rows) {
        SCOPED_TRACE(row.name);
        DataFileContents contents;
        contents.name = row.nameField;
        contents.year = row.year;
        contents.from = row.from;
        contents.to = row.to;
        const StatementCaptions captions = captionsOfFile(contents, kItalian);
        // Every variant reads in full; only the texts differ.
        ASSERT_TRUE(captions.complete());
        EXPECT_EQ(qText(captions.municipality), row.municipality);
        EXPECT_EQ(qText(captions.year), row.yearText);
        EXPECT_EQ(qText(captions.objectiveCaption), row.objectiveCaption);
        EXPECT_EQ(qText(captions.period), row.period);
    }
}

TEST(CaptionsFor, NegativeAmountsUnderCSeparators)
{
    DataFileContents contents;
    // Lines not given stay zero; E13 is a capital revenue line and S1 the only expenditure.
    contents.cents = { { "E1", -123450 }, { "E13", -1 }, { "S1", 10000 }, { "OB", 5000 } };
    const StatementCaptions captions = captionsOfFile(contents, kC);
    ASSERT_TRUE(captions.complete());
    // No grouping under kC: -1.234,50 in Italian.
    EXPECT_EQ(qText(captions.revenueLines[0]), "-1234.50");
    // The minus sign stays on an amount smaller than one unit.
    EXPECT_EQ(qText(captions.revenueLines[12]), "-0.01");
    EXPECT_EQ(qText(captions.revenueLines[1]), "0.00");
    EXPECT_EQ(qText(captions.expenditureLines[0]), "100.00");
    EXPECT_EQ(qText(captions.netCurrentRevenues), "-1234.50");
    // E13 is subtracted: minus a negative cent.
    EXPECT_EQ(qText(captions.netCapitalRevenues), "0.01");
    // -1234.50 + 0.01.
    EXPECT_EQ(qText(captions.netFinalRevenues), "-1234.49");
    EXPECT_EQ(qText(captions.netCurrentExpenditure), "100.00");
    EXPECT_EQ(qText(captions.netCapitalExpenditure), "0.00");
    EXPECT_EQ(qText(captions.netFinalExpenditure), "100.00");
    // -1234.49 - 100.00.
    EXPECT_EQ(qText(captions.financialBalance), "-1334.49");
    EXPECT_EQ(qText(captions.objective), "50.00");
    // -1334.49 - 50.00, with S19 zero.
    EXPECT_EQ(qText(captions.difference), "-1384.49");
    // The difference is below zero.
    EXPECT_EQ(qText(captions.verdict), "Patto NON rispettato");
}

TEST(CaptionsFor, VerdictJudgesThePrintedDifference)
{
    const struct
    {
        const char *name;
        test::Cents cents;
        const char *difference;
        const char *verdict;
    } rows[] = {
        // 0,01 + 0,04 - 0,05 leaves a binary residue below zero; printed 0,00, it is respected.
        { "residue of cents", { { "E1", 1 }, { "E2", 4 }, { "S1", 5 } }, "0,00",
            "Patto rispettato" },
        { "one cent short", { { "E1", 99999 }, { "OB", 100000 } }, "-0,01",
            "Patto NON rispettato" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        DataFileContents contents;
        contents.cents = row.cents;
        const StatementCaptions captions = captionsOfFile(contents, kItalian);
        EXPECT_EQ(qText(captions.difference), row.difference);
        EXPECT_EQ(qText(captions.verdict), row.verdict);
    }
}

TEST(CaptionsFor, StoppedReadingKeepsItsErrorText)
{
    const QByteArray blankS6
        = test::withAmountField(test::dataFileBytes(distinctTotals()), 25, QByteArray(14, ' '));
    const StatementCaptions captions = captionsFor(readContents(blankS6, kItalian), kItalian);
    // The header was taken; the first amount line that fails stops the reading there.
    EXPECT_EQ(captions.stage, ReadingStage::HeaderTaken);
    // The error quotes the faulty field as read, all 14 blanks.
    EXPECT_EQ(qText(captions.error), "'              ' is not a valid floating point value");
    EXPECT_EQ(qText(captions.period), "Periodo selezionato: dal 01/01/2013 al 31/12/2013");
    // The figures were not reached, so their texts stay empty while the header texts are written.
    EXPECT_EQ(qText(captions.revenueLines[0]), QString());
    EXPECT_EQ(qText(captions.verdict), QString());
}

} // namespace
} // namespace monit12
