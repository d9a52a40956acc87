/*
 * Turns raw file-name bytes into displayable text by decoding them step by step as UTF-8, and
 * checks whether a name survives Qt's local file-name encoding both ways.
 */
#include "app/batch/visible_file_name.h"

#include "encoding/utf8.h"

#include <QFile>

namespace monit12 {

QString visibleFileName(const QByteArray &bytes)
{
    QByteArray shown;
    shown.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const Utf8Step step
            = decodeUtf8(std::string_view(bytes.constData() + at, std::size_t(bytes.size() - at)));
        const auto length = qsizetype(step.length);
        const unsigned char first = static_cast<unsigned char>(bytes[at]);
        // An invalid or control byte is escaped alone and decoding resumes at the next byte, so
        // 0xC9 becomes "\xC9".
        if (!step.valid || first < 0x20 || first == 0x7F) {
            shown += "\\x" + QByteArray::number(first, 16).toUpper().rightJustified(2, '0');
            ++at;
            continue;
        }
        if (bytes[at] == '\\')
            shown += '\\';
        shown += bytes.mid(at, length);
        at += length;
    }
    return QString::fromUtf8(shown);
}

bool fileNameRoundTrips(const QByteArray &bytes)
{
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

} // namespace monit12
