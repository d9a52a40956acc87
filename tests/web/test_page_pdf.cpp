#include "web/page_statement.h"

#include "data/posix_data_file.h"
#include "export/statement_export.h"
#include "statement/font_file_metrics.h"
#include "statement/statement_document.h"
#include "statement/tf_stampa.h"
#include "tests/data/temp_dir.h"
#include "tests/web/page_test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace monit12 {
namespace {

// The program's own way to the PDF: the file read from disk, the time from SOURCE_DATE_EPOCH.
std::string programPdf(const std::string &path, const Separators &separators)
{
    const FontFileMetrics metrics(readTypefaceFiles());
    TFStampa form(metrics, existingDataFileOpener(path), separators, {});
    const LaidOutDocument document = layOutStatement(form, metrics);
    return statementPdfBytes(document, form.captions());
}

// The page saves the very file the program writes for the same data, time and separators, also
// for a statement the reading stopped in.
TEST(PagePdf, SameBytesAsTheProgramWrites)
{
    ASSERT_EQ(setenv("SOURCE_DATE_EPOCH", "1700000000", 1), 0);
    const test::TempDir dir;
    const std::string sample = test::sampleFile();
    for (const std::string &file :
        { sample, test::withAmountField(sample, 25, "      abc     ") }) {
        const std::string path = dir.write("KESTRAVO.TXT", file);
        for (const Separators &separators : { Separators { ",", "." }, Separators { ".", "," } }) {
            SCOPED_TRACE(separators.decimal);
            const PageStatement page(test::statementFonts(), test::shared(file), separators);
            const std::string pdf = page.pdf(1700000000);
            EXPECT_TRUE(pdf == programPdf(path, separators)) << "the page's PDF differs";
            EXPECT_FALSE(pdf == page.pdf(1700000001)) << "the time is not in the PDF";
        }
    }
}

} // namespace
} // namespace monit12
