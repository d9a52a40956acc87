// The texts of the statement's value labels as a function of one reading of the data file,
// and their writing into the labels in the filling order.
#pragma once

#include "data/data_file_reading.h"
#include "data/separators.h"
#include "statement/caption_writer.h"

#include <array>
#include <string>

namespace monit12 {

inline constexpr int kPrintedLines = 17; // E1..E17 and S1..S17 have rows on the statement

// Every text exactly as the sheet prints it; the texts of steps the reading did not reach are
// empty, and their labels keep their template captions.
struct StatementCaptions
{
    std::u16string municipality; // QRComunedi, QRLabel83
    std::u16string year; // QRLabel10, QRLabel25: as read, blanks kept
    std::u16string objectiveCaption; // QRLabel185
    std::u16string period; // QRDalAl: empty when the period has no start
    std::array<std::u16string, kPrintedLines> revenueLines; // E1..E17
    std::u16string netCurrentRevenues; // TotEntrCorrNette
    std::u16string netCapitalRevenues; // TotEntrateContoCapi
    std::u16string netFinalRevenues; // EntrateFinaliNette, EF N
    std::array<std::u16string, kPrintedLines> expenditureLines; // s1..s17
    std::u16string netCurrentExpenditure; // S1Spesecorr
    std::u16string netCapitalExpenditure; // S2TotSpeseConCap
    std::u16string netFinalExpenditure; // S3Spesefin, SF N
    std::u16string financialBalance; // S5SaldoFin, SFIN
    std::u16string objective; // S9Obiettivo, OB
    std::u16string difference; // S10Dif, DIF
    std::u16string verdict; // QRPATTO

    ReadingStage stage = ReadingStage::Nothing; // how far the reading got
    std::u16string error; // the reading's error text, without full stop; empty when complete
    DataPlace errorPlace; // where that error stands in the data file
    // Where the reading stopped, said for the user (data/reading_place.h); empty when complete.
    std::string errorPlaceText;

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
