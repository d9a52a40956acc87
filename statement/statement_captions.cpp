/*
 * Turns one data-file reading into the statement's caption texts and writes them into named
 * labels. captionsFor fills each group only when the reading reached its stage: municipality, then
 * year and period, then amounts. writeCaptions stops at those same stages, so labels of unreached
 * steps keep their template text. Amounts are formatted with the separators the caller passes.
 */
#include "statement/statement_captions.h"

#include "data/extended.h"
#include "data/figures.h"
#include "data/number_format.h"
#include "data/reading_place.h"
#include "encoding/utf16.h"

namespace monit12 {

namespace {

std::u16string text(const std::string &utf8)
{
    return utf16FromUtf8(utf8);
}

} // namespace

StatementCaptions captionsFor(const DataFileReading &reading, const Separators &separators)
{
    StatementCaptions captions;
    // The stage and error fields are filled at every stage, so a partial reading still says where
    // it stopped.
    captions.stage = reading.stage;
    captions.error = text(reading.error);
    captions.errorPlace = reading.errorPlace;
    captions.errorPlaceText = readingPlaceText(reading);
    const MonitoringData &data = reading.data;

    if (captions.municipalityWritten())
        captions.municipality = text(data.NomeComune);

    if (captions.yearAndPeriodWritten()) {
        captions.year = text(data.Anno);
        captions.objectiveCaption
            = u"OBIETTIVO PROGRAMMATICO ANNUALE SALDO FINANZIARIO " + captions.year;
        // A period without a start prints no line at all, whatever its end holds.
        if (!data.DataDal.empty())
            captions.period
                = u"Periodo selezionato: dal " + text(data.DataDal) + u" al " + text(data.DataAl);
    }

    if (!captions.figuresWritten())
        return captions;
    // Formats with the caller's separators, then converts the UTF-8 result to UTF-16.
    auto amount = [&](Extended value) { return text(formatAmount(value, separators)); };
    // E and S count from 1 and the arrays from 0: E(17) goes into revenueLines[16].
    for (int k = 1; k <= kPrintedLines; ++k) {
        captions.revenueLines[std::size_t(k - 1)] = amount(data.E(k));
        captions.expenditureLines[std::size_t(k - 1)] = amount(data.S(k));
    }
    captions.netCurrentRevenues = amount(totEntrCorrNette(data));
    captions.netCapitalRevenues = amount(totEntrateContoCapi(data));
    captions.netFinalRevenues = amount(entrateFinaliNette(data));
    captions.netCurrentExpenditure = amount(s1Spesecorr(data));
    captions.netCapitalExpenditure = amount(s2TotSpeseConCap(data));
    captions.netFinalExpenditure = amount(s3Spesefin(data));
    captions.financialBalance = amount(s5SaldoFin(data));
    captions.objective = amount(data.Obiettivo);
    // The verdict judges the same difference that is printed.
    const Extended dif = s10Dif(data);
    captions.difference = amount(dif);
    // The verdict text comes as Latin-1, not UTF-8, hence the other conversion.
    captions.verdict = utf16FromLatin1(verdictCaption(dif));
    return captions;
}

void writeCaptions(const StatementCaptions &captions, CaptionWriter &writer)
{
    if (!captions.municipalityWritten())
        return;
    // The municipality fills two labels, as the year does below.
    writer.setCaption("QRComunedi", captions.municipality);
    writer.setCaption("QRLabel83", captions.municipality);

    if (!captions.yearAndPeriodWritten())
        return;
    writer.setCaption("QRLabel10", captions.year);
    writer.setCaption("QRLabel25", captions.year);
    writer.setCaption("QRLabel185", captions.objectiveCaption);
    // Written even when empty, so once the header is read this label no longer shows its template
    // text.
    writer.setCaption("QRDalAl", captions.period);

    if (!captions.figuresWritten())
        return;
    for (int k = 1; k <= kPrintedLines; ++k)
        writer.setCaption("E" + std::to_string(k), captions.revenueLines[std::size_t(k - 1)]);
    writer.setCaption("TotEntrCorrNette", captions.netCurrentRevenues);
    writer.setCaption("TotEntrateContoCapi", captions.netCapitalRevenues);
    writer.setCaption("EntrateFinaliNette", captions.netFinalRevenues);
    for (int k = 1; k <= kPrintedLines; ++k)
        writer.setCaption("s" + std::to_string(k), captions.expenditureLines[std::size_t(k - 1)]);
    writer.setCaption("S1Spesecorr", captions.netCurrentExpenditure);
    writer.setCaption("S2TotSpeseConCap", captions.netCapitalExpenditure);
    writer.setCaption("S3Spesefin", captions.netFinalExpenditure);
    writer.setCaption("S5SaldoFin", captions.financialBalance);
    writer.setCaption("S9Obiettivo", captions.objective);
    writer.setCaption("S10Dif", captions.difference);
    writer.setCaption("QRPATTO", captions.verdict);
}

} // namespace monit12
