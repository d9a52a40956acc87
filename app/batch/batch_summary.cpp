#include "app/batch/batch_summary.h"

#include "app/common/run_error.h"
#include "statement/atomic_file.h"

#include <QDir>
#include <QFile>

namespace monit12 {

namespace {

QByteArray csvField(const QString &text)
{
    QByteArray field = text.toUtf8();
    if (!field.contains(',') && !field.contains('"') && !field.contains('\r')
        && !field.contains('\n'))
        return field;
    field.replace('"', "\"\"");
    return '"' + field + '"';
}

void appendRow(QByteArray &csv, const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            csv += ',';
        csv += csvField(fields[i]);
    }
    csv += "\r\n";
}

} // namespace

QByteArray summaryCsv(const std::vector<SummaryRow> &rows)
{
    QByteArray csv;
    appendRow(csv,
        { QStringLiteral("file"), QStringLiteral("municipality"), QStringLiteral("year"),
            QStringLiteral("EF N"), QStringLiteral("SF N"), QStringLiteral("SFIN"),
            QStringLiteral("OB"), QStringLiteral("DIF"), QStringLiteral("verdict"),
            QStringLiteral("error") });
    for (const SummaryRow &row : rows) {
        const BatchOutcome &o = row.outcome;
        appendRow(csv,
            { row.fileName, o.municipality, o.year, o.efn, o.sfn, o.sfin, o.ob, o.dif, o.verdict,
                o.error });
    }
    return csv;
}

void writeSummary(const QString &path, const QByteArray &csv)
{
    // QSaveFile renamed a summary cut short by a file size limit into place without a word.
    try {
        writeFileAtomically(QFile::encodeName(path).toStdString(),
            std::string_view(csv.constData(), std::size_t(csv.size())));
    } catch (const AtomicFileError &error) {
        throw RunError(QStringLiteral("Impossibile scrivere %1: %2")
                           .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(error.what())),
            2);
    }
}

} // namespace monit12
