// The dates of signature dictionaries, with and without their zone.
#include "signing/pdf_date.h"
#include "tests/data/table_rows.h"

#include <gtest/gtest.h>

#include <optional>

namespace monit12 {
namespace {

using test::PrintTo;

constexpr std::time_t kNoonDecember1 = 1796126400; // 2026-12-01 12:00:00 UTC

// A text to parse and the moment it must give, or nullopt where pdfDateTime must reject the text.
struct PdfDateRow
{
    std::string name;
    std::string text;
    std::optional<std::time_t> time;
};

class PdfDate : public testing::TestWithParam<PdfDateRow>
{
};

TEST_P(PdfDate, NamesThisMoment)
{
    // The comparison is between optionals, so a nullopt row passes only when parsing fails.
    EXPECT_EQ(pdfDateTime(GetParam().text), GetParam().time);
}

// A zone offset is subtracted from the local time: 13:00 at +01'00' and 06:30 at -05'30' both give
// 12:00 UTC. Without a zone the time is read as UTC, and a day alone as midnight, twelve hours
// before noon.
INSTANTIATE_TEST_SUITE_P(Rows, PdfDate,
    testing::Values(PdfDateRow { "Utc", "D:20261201120000Z", kNoonDecember1 },
        PdfDateRow { "ZoneEastOfUtc", "D:20261201130000+01'00'", kNoonDecember1 },
        PdfDateRow { "ZoneWestWithMinutes", "D:20261201063000-05'30'", kNoonDecember1 },
        PdfDateRow { "ZoneWithoutApostrophes", "D:20261201130000+0100", kNoonDecember1 },
        PdfDateRow { "WithoutPrefix", "20261201120000Z", kNoonDecember1 },
        PdfDateRow { "WithoutZoneIsUtc", "D:20261201120000", kNoonDecember1 },
        PdfDateRow { "DayOnly", "D:20261201", kNoonDecember1 - 12 * 3600 },
        PdfDateRow { "NoMonth13", "D:20261301120000Z", std::nullopt },
        PdfDateRow { "TrailingText", "D:20261201120000Z and more", std::nullopt },
        PdfDateRow { "NotADate", "yesterday", std::nullopt }),
    test::rowName<PdfDateRow>);

// What a signature's /M is written as reads back as the same moment.
TEST(PdfDateText, IsUtcAndReadsBackAsTheSameMoment)
{
    // The written date carries the zone as +00'00' rather than Z, and parsing it back gives the
    // same second.
    EXPECT_EQ(pdfDateText(kNoonDecember1), "D:20261201120000+00'00'");
    EXPECT_EQ(pdfDateTime(pdfDateText(kNoonDecember1)), kNoonDecember1);
}

} // namespace
} // namespace monit12
