/*
 * Builds fixed-width data files byte by byte: a header, then ENT lines for E2 to E19 and SPE lines
 * for S1 to S19, each ended by CR LF. Every amount is right-justified into 14 characters.
 * withAmountField patches one amount field of such a file, sampleFileBytes loads the example file,
 * and recodedFromCp1252 converts bytes through iconv.
 */
#include "tests/support/data_file_builder.h"

#include <QFile>
#include <QList>

#include <iconv.h>

#include <stdexcept>
#include <string>

namespace monit12::test {

namespace {

QByteArray amountField(long long cents)
{
    // For example, 12345 cents becomes nine spaces followed by "12345". A number longer than 14
    // digits is kept whole, not cut.
    return QByteArray::number(cents).rightJustified(14, ' ');
}

QByteArray field(const QByteArray &text, int length)
{
    // The truncate flag cuts text longer than `length`, so every later field keeps its position.
    return text.leftJustified(length, ' ', true);
}

} // namespace

QByteArray dataFileBytes(const DataFileContents &contents)
{
    // A figure missing from the map counts as zero cents.
    auto cents = [&](const QString &key) {
        const auto it = contents.cents.find(key);
        return it == contents.cents.end() ? 0LL : it->second;
    };
    // Positions 1-9, 10-23 E1, 24, 25-124 name, 125, 126-129 year, 130-132, 133-146 objective,
    // 147, 148-157 period start, 158, 159-168 period end.
    const QByteArray header = "MON120001" + amountField(cents("E1")) + " "
        + field(contents.name, 100) + " " + field(contents.year, 4) + "   "
        + amountField(cents("OB")) + " " + field(contents.from, 10) + " " + field(contents.to, 10);
    QByteArray file = header + "\r\n";
    // E1 sits in the header, so these lines start at 2. The counter is padded to six digits,
    // giving "ENT000002".
    for (int k = 2; k <= 19; ++k)
        file += "ENT" + QByteArray::number(k).rightJustified(6, '0')
            + amountField(cents(QStringLiteral("E%1").arg(k))) + "\r\n";
    for (int k = 1; k <= 19; ++k)
        file += "SPE" + QByteArray::number(k).rightJustified(6, '0')
            + amountField(cents(QStringLiteral("S%1").arg(k))) + "\r\n";
    return file;
}

QByteArray withAmountField(const QByteArray &file, int line, const QByteArray &amount)
{
    // Splitting on '\n' leaves each '\r' on its line, and join puts the '\n' back. Offset 9 is
    // position 10. An amount that is not 14 bytes long changes the line's length.
    QList<QByteArray> lines = file.split('\n');
    lines[line - 1].replace(9, 14, amount);
    return lines.join('\n');
}

QByteArray sampleFileBytes()
{
    QFile sample(QStringLiteral(MONIT12_SOURCE_DIR "/examples/KESTRAVO.TXT"));
    if (!sample.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read examples/KESTRAVO.TXT");
    return sample.readAll();
}

QByteArray recodedFromCp1252(const QByteArray &bytes, const char *encoding)
{
    iconv_t cd = iconv_open(encoding, "CP1252");
    if (cd == iconv_t(-1))
        throw std::runtime_error(std::string("no converter to ") + encoding);
    QByteArray in = bytes;
    // Four output bytes per input byte cover what one code page 1252 character can need in UTF-8,
    // UTF-16 or UTF-32; the extra 16 bytes are spare room.
    QByteArray out(bytes.size() * 4 + 16, '\0');
    char *inPtr = in.data();
    char *outPtr = out.data();
    std::size_t inLeft = std::size_t(in.size());
    std::size_t outLeft = std::size_t(out.size());
    const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == std::size_t(-1))
        throw std::runtime_error(std::string("cannot recode to ") + encoding);
    // outLeft is the unused tail of the buffer, so trimming it leaves only the converted bytes.
    out.resize(out.size() - qsizetype(outLeft));
    return out;
}

} // namespace monit12::test
