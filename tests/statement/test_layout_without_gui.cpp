// --pdf, --json and the batch workers lay the statement out before anything creates a GUI
// application object: nothing on that path may need one (Qt's font database would stop the
// process if it did). This process never creates one.
#include "data/posix_data_file.h"
#include "fonts/font_file_reading.h"
#include "statement/font_file_metrics.h"
#include "statement/statement_document.h"
#include "statement/tf_stampa.h"
#include "tests/data/temp_dir.h"
#include "tests/support/data_file_builder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <variant>

using namespace monit12;

namespace {

TEST(LayoutWithoutGui, TheSampleStatementIsLaidOutFromTheFontFilesAlone)
{
    const test::TempDir dir;
    const QByteArray bytes = test::sampleFileBytes();
    const QString path = QString::fromStdString(dir.write("KESTRAVO.TXT", bytes.toStdString()));

    const FontFileMetrics metrics(readTypefaceFiles());
    QStringList errors;
    TFStampa form(metrics, existingDataFileOpener(path.toStdString()), Separators { ",", "." },
        { [] { ADD_FAILURE() << "missing file"; },
            [&](const std::u16string &e) { errors << QString::fromStdU16String(e); } });
    const LaidOutDocument document = layOutStatement(form, metrics);

    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(document.complete);
    ASSERT_EQ(document.sheets.size(), 2u);
    int measured = 0;
    for (const LaidOutSheet &sheet : document.sheets)
        for (const SheetElement &element : sheet.elements)
            if (const auto *line = std::get_if<TextLine>(&element))
                for (const double advance : line->advances)
                    measured += advance > 0;
    EXPECT_GT(measured, 3000);
}

} // namespace
