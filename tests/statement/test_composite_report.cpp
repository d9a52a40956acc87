/*
 * Drives CompositeReport::generate over a two-report statement and checks, through a PlacementLog,
 * where each band lands as a sheet number and x/y in millimetres. The Statement fixture builds
 * both members by hand and installs an add-reports handler that appends them. It can also make
 * page two's title call newPage from its beforePrint hook. Each test builds its own Statement and
 * runs one or more passes. It then compares the logged placements, the returned sheet count and
 * the counts of sheets begun and ended.
 */
#include "statement/composite_report.h"
#include "tests/statement/placement_log.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace monit12;

namespace monit12 {
// Lets gtest print a Placement in failure messages; it lives in monit12 so argument-dependent
// lookup finds it when two std::vector<Placement> values are compared.
void PrintTo(const Placement &p, std::ostream *os)
{
    *os << "{sheet " << p.sheet << ", " << p.band.toStdString() << ", " << p.xMm << ", " << p.yMm
        << '}';
}
} // namespace monit12

namespace {

// The statement's two pages reduced to their bands, with their stored heights in mm.
struct Statement
{
    Report one;
    Report two;
    CompositeReport composite;
    // Counts handler runs so a test can see how often callAddReports and generate ask for the
    // members.
    int addReportsCalls = 0;

    // The default heights are the design's two title heights; tests pass other heights to move
    // page two across the fit boundary.
    explicit Statement(double titleOneHeight = 205.8080357142857, double titleTwoHeight = 276.9,
        bool pageTwoBeginsASheet = true)
    {
        one.name = "QuickRep1";
        // PageSetup values in the order bottom margin, page length, top margin, page width, left
        // margin, right margin, column spacing, all in tenths of a millimetre; 100.0125 gives the
        // 10.0 mm margins behind every x and top y, and the bottom margin lands at 297.0 - 10.0 =
        // 287.0 mm.
        one.page = { 100.0125, 2970, 100.0125, 2100, 100.0125, 100.0125, 0 };
        one.bands.resize(2);
        one.bands[0].name = "PageHeaderBand1";
        one.bands[0].kind = BandKind::PageHeader;
        // Rounds to 21.9 mm, so the title below it starts at 10.0 + 21.9 = 31.9 mm, the y in
        // titleOne.
        one.bands[0].height = 21.92261904761905;
        one.bands[1].name = "TitleBand1";
        one.bands[1].height = titleOneHeight;

        two.name = "QuickRep2";
        two.bands.resize(1);
        two.bands[0].name = "TitleBand2";
        two.bands[0].height = titleTwoHeight;
        // With the flag set, page two's title forces a fresh sheet from its own before-print hook;
        // with it clear, only the fit test decides whether page two moves.
        two.bands[0].beforePrint = [this, pageTwoBeginsASheet](Band &, bool &) {
            if (pageTwoBeginsASheet)
                composite.newPage(two);
        };

        // Appends both members each time it runs; generate runs it too, so callAddReports plus a
        // pass count two calls.
        composite.setAddReportsHandler([this](CompositeReport &c) {
            ++addReportsCalls;
            c.addReport(&one);
            c.addReport(&two);
        });
    }
    // Deleted because the lambdas above capture this; a copy would keep calling into the
    // original's members.
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
};

struct PassCase
{
    const char *name;
    double titleOne;
    double titleTwo;
    bool pageTwoBeginsASheet;
    std::vector<Placement> placements;
};

void PrintTo(const PassCase &c, std::ostream *os)
{
    *os << c.name;
}

class GenerationPass : public testing::TestWithParam<PassCase>
{
};

TEST_P(GenerationPass, PlacesTheBandsSo)
{
    const PassCase &c = GetParam();
    Statement statement(c.titleOne, c.titleTwo, c.pageTwoBeginsASheet);
    PlacementLog log;
    // generate returns the number of sheets used.
    const int sheets = statement.composite.generate(log);
    EXPECT_EQ(log.placements(), c.placements);
    // Every case puts its last band on the last sheet, so that band's sheet equals the count.
    EXPECT_EQ(sheets, c.placements.back().sheet);
    // Each sheet begun is also ended, including the last.
    EXPECT_EQ(log.sheetsBegun(), sheets);
    EXPECT_EQ(log.sheetsEnded(), sheets);
}

const Placement header { 1, "PageHeaderBand1", 10.0, 10.0 };
const Placement titleOne { 1, "TitleBand1", 10.0, 31.9 };

INSTANTIATE_TEST_SUITE_P(Cases, GenerationPass,
    testing::Values(PassCase { "statement", 205.8080357142857, 276.9, true,
                        { header, titleOne, { 2, "TitleBand2", 10.0, 10.0 } } },
        PassCase { "too_tall_page_two_stays_on_sheet_two_without_a_third", 205.8080357142857, 290,
            true, { header, titleOne, { 2, "TitleBand2", 10.0, 10.0 } } },
        PassCase { "short_page_one_does_not_pull_page_two_up", 50, 100, true,
            { header, titleOne, { 2, "TitleBand2", 10.0, 10.0 } } },
        // Without the handler only the fit test decides.
        PassCase { "fit_test_alone_moves_the_statement_page_two", 205.8080357142857, 276.9, false,
            { header, titleOne, { 2, "TitleBand2", 10.0, 10.0 } } },
        PassCase { "fit_test_alone_keeps_a_short_page_two", 50, 100, false,
            { header, titleOne, { 1, "TitleBand2", 10.0, 81.9 } } },
        // From 81.9 mm to the bottom margin at 287.0 mm there is 205.1 mm of room.
        PassCase { "band_exactly_filling_the_room_stays", 50, 205.1, false,
            { header, titleOne, { 1, "TitleBand2", 10.0, 81.9 } } },
        PassCase { "band_a_tenth_too_tall_moves", 50, 205.2, false,
            { header, titleOne, { 2, "TitleBand2", 10.0, 10.0 } } },
        PassCase { "heights_are_rounded_to_a_tenth", 50.04, 205.14, false,
            { header, titleOne, { 1, "TitleBand2", 10.0, 81.9 } } }),
    [](const testing::TestParamInfo<PassCase> &info) { return std::string(info.param.name); });

TEST(GenerationPass, PageOneEndsAt237_7LeavingItsRoom)
{
    // A page two short enough to fit, left to the fit test, lands where page one ends.
    Statement statement(205.8080357142857, 49.3, false);
    PlacementLog log;
    // 237.7 + 49.3 = 287.0 mm, exactly the bottom margin, so page two stays on sheet one and the
    // pass uses one sheet.
    EXPECT_EQ(statement.composite.generate(log), 1);
    EXPECT_EQ(log.placements(),
        (std::vector<Placement> { header, titleOne, { 1, "TitleBand2", 10.0, 237.7 } }));
    // The last sheet is ended.
    EXPECT_EQ(log.sheetsEnded(), 1);
}

TEST(GenerationPass, AddReportsRunsTwicePerPreviewAndTwicePerPrint)
{
    Statement statement;
    CompositeReport &composite = statement.composite;

    // Preview: the handler is asked once for the first member, then again by the pass.
    composite.callAddReports();
    // callAddReports alone fills the member list before any pass.
    ASSERT_EQ(composite.reports().size(), 2u);
    PlacementLog preview;
    EXPECT_EQ(composite.generate(preview), 2);
    EXPECT_EQ(statement.addReportsCalls, 2);
    // The handler ran again inside generate, yet the list still holds two entries, so the pass
    // does not leave both runs' additions stacked.
    EXPECT_EQ(composite.reports().size(), 2u);

    // Print: the first call appends to what the last pass left.
    composite.callAddReports();
    // The second callAddReports appends to what the pass left: one, two, one, two.
    EXPECT_EQ(composite.reports().size(), 4u);
    PlacementLog print;
    EXPECT_EQ(composite.generate(print), 2);
    EXPECT_EQ(statement.addReportsCalls, 4);
    // The print pass ends with each member once, in order, and lays them out exactly as the
    // preview did.
    EXPECT_EQ(composite.reports(), (std::vector<Report *> { &statement.one, &statement.two }));
    EXPECT_EQ(print.placements(), preview.placements());
}

TEST(GenerationPass, WithoutFirstPageHeaderTheFirstSheetHasNoHeader)
{
    Statement statement;
    // With firstPageHeader off on page one, the header is skipped on sheet one and the title rises
    // to the 10.0 mm top margin.
    statement.one.firstPageHeader = false;
    PlacementLog log;
    statement.composite.generate(log);
    EXPECT_EQ(log.placements(),
        (std::vector<Placement> {
            { 1, "TitleBand1", 10.0, 10.0 }, { 2, "TitleBand2", 10.0, 10.0 } }));
}

TEST(GenerationPass, PageHeaderPrintsOnALaterSheetInAnyCase)
{
    // Page two keeps its newPage hook, so it starts sheet two; its firstPageHeader is off, yet its
    // header still prints there because sheet two is not the first.
    Statement statement(205.8080357142857, 100);
    statement.two.firstPageHeader = false;
    Band headerTwo;
    headerTwo.name = "PageHeaderBand2";
    headerTwo.kind = BandKind::PageHeader;
    headerTwo.height = 12;
    // Appended after the title in the band list, the header is still placed first: at 10.0 mm,
    // with the title below at 10.0 + 12 = 22.0 mm.
    statement.two.bands.push_back(headerTwo);
    PlacementLog log;
    statement.composite.generate(log);
    EXPECT_EQ(log.placements(),
        (std::vector<Placement> { header, titleOne, { 2, "PageHeaderBand2", 10.0, 10.0 },
            { 2, "TitleBand2", 10.0, 22.0 } }));
}

TEST(GenerationPass, BandWhoseHandlerClearsThePrintFlagIsSkippedAndNothingMoves)
{
    Statement statement;
    // Clearing the print flag drops the header, and nothing is reserved for it: the title moves to
    // 10.0 mm.
    statement.one.bands[0].beforePrint = [](Band &, bool &print) { print = false; };
    PlacementLog log;
    statement.composite.generate(log);
    EXPECT_EQ(log.placements(),
        (std::vector<Placement> {
            { 1, "TitleBand1", 10.0, 10.0 }, { 2, "TitleBand2", 10.0, 10.0 } }));

    // Left to the fit test, a page two that fits follows page one's title at once.
    Statement fitting(205.8080357142857, 71.2, false);
    // Without the header, page one's title ends at 10.0 + 205.8 = 215.8 mm, and 215.8 + 71.2 =
    // 287.0 fits exactly on sheet one.
    fitting.one.bands[0].beforePrint = [](Band &, bool &print) { print = false; };
    PlacementLog fitLog;
    fitting.composite.generate(fitLog);
    EXPECT_EQ(fitLog.placements(),
        (std::vector<Placement> {
            { 1, "TitleBand1", 10.0, 10.0 }, { 1, "TitleBand2", 10.0, 215.8 } }));
}

TEST(GenerationPass, NoMembersNoSheets)
{
    // No add-reports handler means no members, so generate returns 0 and begins no sheet.
    CompositeReport composite;
    PlacementLog log;
    EXPECT_EQ(composite.generate(log), 0);
    EXPECT_EQ(log.sheetsBegun(), 0);
    EXPECT_TRUE(log.placements().empty());
}

TEST(GenerationPass, NewPageOutsideAPassDoesNothing)
{
    Statement statement;
    // Called before any pass; the placements below match a plain run on two sheets.
    statement.composite.newPage(statement.two);
    // Nor does it leave anything behind for the next pass.
    PlacementLog log;
    EXPECT_EQ(statement.composite.generate(log), 2);
    EXPECT_EQ(log.sheetsBegun(), 2);
    EXPECT_EQ(log.placements(),
        (std::vector<Placement> { header, titleOne, { 2, "TitleBand2", 10.0, 10.0 } }));
    // Repeated after a finished pass, it again leaves nothing for the next one.
    statement.composite.newPage(statement.two);
    PlacementLog again;
    EXPECT_EQ(statement.composite.generate(again), 2);
    EXPECT_EQ(again.placements(), log.placements());
}

} // namespace
