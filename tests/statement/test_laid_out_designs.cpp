// The designs laid out once per process and metrics are what laying them out afresh gives, for
// each metrics its own.
#include "engine_test_support.h"

#include "statement/design_loader.h"
#include "statement/label_layout.h"
#include "statement/laid_out_designs.h"

#include <gtest/gtest.h>

#include "tests/support/qstring_printer.h"

using namespace monit12;

namespace {

// Every label's box and lines, in design order.
std::vector<std::pair<MmRect, std::vector<std::u16string>>> labelsOf(const Report &report)
{
    std::vector<std::pair<MmRect, std::vector<std::u16string>>> labels;
    for (const Band &band : report.bands)
        for (const Element &element : band.elements)
            if (const TextLabel *label = element.label())
                labels.emplace_back(label->box, label->lines);
    return labels;
}

std::vector<std::pair<MmRect, std::vector<std::u16string>>> freshLayout(
    const std::string &design, const TextMetrics &metrics)
{
    Report report = loadDesign(design);
    layoutReport(report, metrics);
    return labelsOf(report);
}

TEST(LaidOutDesigns, AreTheFreshLayoutForEachMetrics)
{
    const OneMmPerCharacter oneMm;
    for (const std::string design :
        { ":/designs/quickrep1.design", ":/designs/quickrep2.design" }) {
        const auto withFonts = freshLayout(design, testFonts());
        const auto withOneMm = freshLayout(design, oneMm);
        ASSERT_NE(withFonts, withOneMm);
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(labelsOf(laidOutDesign(design, testFonts())), withFonts);
            EXPECT_EQ(labelsOf(laidOutDesign(design, oneMm)), withOneMm);
        }
        // A copy of the metrics is other metrics, even where it measures the same.
        const OneMmPerCharacter copy = oneMm;
        EXPECT_NE(copy.identity(), oneMm.identity());
    }
}

// Each statement gets its own copy: a caption written into one is not in the next.
TEST(LaidOutDesigns, EachCallGivesACopy)
{
    const std::string design = ":/designs/quickrep1.design";
    Report first = laidOutDesign(design, testFonts());
    TextLabel *label = first.bands.front().elements.front().label();
    ASSERT_NE(label, nullptr);
    const std::vector<std::u16string> before = label->lines;
    label->lines = { u"changed" };
    EXPECT_EQ(
        laidOutDesign(design, testFonts()).bands.front().elements.front().label()->lines, before);
}

} // namespace
