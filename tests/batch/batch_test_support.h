// Running the built program on folders of data files, and reading what it wrote.
#pragma once

#include "data_file_generator.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

#include "tests/support/qstring_printer.h"

namespace monit12::test {

// The summaries' header row, every column's name spelt out: a spreadsheet or a program finds its
// columns by these.
inline const QByteArray kSummaryHeader
    = "file,status,municipality,year,"
      "E1,E2,E3,E4,E5,E6,E7,E8,E9,E10,E11,E12,E13,E14,E15,E16,E17,E18,E19,"
      "S1,S2,S3,S4,S5,S6,S7,S8,S9,S10,S11,S12,S13,S14,S15,S16,S17,S18,S19,OB,"
      "TotEntrCorrNette,TotEntrateContoCapi,EF N,S1Spesecorr,S2TotSpeseConCap,SF N,SFIN,DIF,"
      "verdict,output,error,line,positions\r\n";

struct ProgramRun
{
    int exitCode = -1;
    QByteArray err;
    QByteArray out;
};

// Runs monit12 with `arguments` under the given LC_ALL and waits for it to end.
ProgramRun runMonit12(
    const QStringList &arguments, const QString &locale = QStringLiteral("it_IT.UTF-8"));
// The same process setup, for runs that the test steers while they go on.
void prepareMonit12(QProcess &process, const QString &locale = QStringLiteral("it_IT.UTF-8"));

// Creates the folder when missing.
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
void writeGenerated(const QString &dir, const std::vector<GeneratedDataFile> &files);

// RFC 4180 records after the byte order mark (a failure when missing); the header row is the
// first.
std::vector<QStringList> parseCsv(const QByteArray &csv);

// Each page of a PDF as a grey-scale image (PGM bytes) at 72 dpi, through poppler.
std::vector<QByteArray> rasterize(const QString &pdf);

// The sorted names in a folder, hidden ones included.
QStringList entries(const QString &dir);

} // namespace monit12::test
