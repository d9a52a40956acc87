// The texts of the statement's value labels as a function of one reading of the data file,
// and their writing into the labels in the filling order.
#pragma once

#include "data/data_file_reading.h"
#include "data/separators.h"
#include "statement/caption_writer.h"

#include <QString>

#include <array>

namespace monit12 {

inline constexpr int kPrintedLines = 17; // E1..E17 and S1..S17 have rows on the statement

// Every text exactly as the sheet prints it; the texts of steps the reading did not reach are
// empty, and their labels keep their template captions.
struct StatementCaptions
{
    QString municipality; // QRComunedi, QRLabel83
    QString year; // QRLabel10, QRLabel25: as read, blanks kept
    QString objectiveCaption; // QRLabel185
    QString period; // QRDalAl: empty when the period has no start
    std::array<QString, kPrintedLines> revenueLines; // E1..E17
    QString netCurrentRevenues; // TotEntrCorrNette
    QString netCapitalRevenues; // TotEntrateContoCapi
    QString netFinalRevenues; // EntrateFinaliNette, EF N
    std::array<QString, kPrintedLines> expenditureLines; // s1..s17
    QString netCurrentExpenditure; // S1Spesecorr
    QString netCapitalExpenditure; // S2TotSpeseConCap
    QString netFinalExpenditure; // S3Spesefin, SF N
    QString financialBalance; // S5SaldoFin, SFIN
    QString objective; // S9Obiettivo, OB
    QString difference; // S10Dif, DIF
    QString verdict; // QRPATTO

    ReadingStage stage = ReadingStage::Nothing; // how far the reading got
    QString error; // the reading's error text, without full stop; empty when complete
    DataPlace errorPlace; // where that error stands in the data file

    bool municipalityWritten() const { return stage >= ReadingStage::NameTaken; }
    bool yearAndPeriodWritten() const { return stage >= ReadingStage::HeaderTaken; }
    // The amounts, totals and verdict, written only once all 38 lines are read.
    bool figuresWritten() const { return stage >= ReadingStage::LinesRead; }
    bool complete() const { return stage == ReadingStage::Complete; }

    bool operator==(const StatementCaptions &) const = default;
};

// Amounts and figures in the "#,##0.00" format with `separators`; the other texts unchanged.
StatementCaptions captionsFor(const DataFileReading &reading, const Separators &separators);

// Writes the texts that are written into their value labels, in the filling order.
void writeCaptions(const StatementCaptions &captions, CaptionWriter &writer);

} // namespace monit12
