// The memory check for --png: refused exactly when the processes would need more memory than
// the machine has, with a message that says how much and what to give instead.
#include "app/common/png_memory.h"
#include "app/common/run_error.h"

#include "tests/data/table_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace monit12 {
namespace {

using test::PrintTo;

constexpr std::uint64_t kMiB = 1 << 20;
constexpr std::uint64_t kGiB = kMiB << 10;

// The least memory that holds one process at `dpi`, as the check finds it.
std::uint64_t oneProcessBytes(int dpi)
{
    std::uint64_t refused = 1, held = kGiB << 10;
    while (held - refused > 1) {
        const std::uint64_t middle = refused + (held - refused) / 2;
        try {
            checkPngMemory(1, dpi, middle);
            held = middle;
        } catch (const UsageError &) {
            refused = middle;
        }
    }
    return held;
}

// Measured on the sample (peak resident memory of --png, /usr/bin/time): 35 MiB at 150 dpi,
// 61 at 300, 163 at 600, 569 at 1200; an A4 image at 1200 dpi is 9922 x 14032 pixels.
TEST(PngMemory, OneProcessIsItsSheetImagePlusAFixedAllowance)
{
    EXPECT_EQ(oneProcessBytes(1200), 4ull * 9922 * 14032 + 48 * kMiB);
    EXPECT_EQ(oneProcessBytes(150), 4ull * 1241 * 1754 + 48 * kMiB);
    for (const auto &[dpi, measuredMiB] :
        { std::pair { 150, 35 }, { 300, 61 }, { 600, 163 }, { 1200, 569 } }) {
        EXPECT_GT(oneProcessBytes(dpi), measuredMiB * kMiB) << dpi;
        EXPECT_LT(oneProcessBytes(dpi), (measuredMiB + 48) * kMiB) << dpi;
    }
}

struct MemoryRow
{
    std::string name;
    int jobs;
    int dpi;
    std::uint64_t memory;
    std::string refusal; // empty: accepted
};

class PngMemoryCheck : public testing::TestWithParam<MemoryRow>
{
};

TEST_P(PngMemoryCheck, RefusesWhatTheMachineCannotHold)
{
    const MemoryRow &row = GetParam();
    try {
        checkPngMemory(row.jobs, row.dpi, row.memory);
        EXPECT_TRUE(row.refusal.empty()) << "accepted";
    } catch (const UsageError &error) {
        EXPECT_EQ(error.exitStatus(), 2);
        EXPECT_EQ(error.what(), row.refusal);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PngMemoryCheck,
    testing::Values(
        MemoryRow { "ManyJobsAt1200DpiOnAMachineOf24GiB", 256, 1200, 24 * kGiB,
            "--png at 1200 dpi takes about 580 MiB per process; 256 of them need 148251 MiB, "
            "more than the 24576 MiB of memory this machine has: give --jobs 42 or fewer, or a "
            "lower --dpi" },
        MemoryRow { "AsManyJobsAsFit", 42, 1200, 24 * kGiB, "" },
        MemoryRow { "OneMoreThanFits", 43, 1200, 24 * kGiB,
            "--png at 1200 dpi takes about 580 MiB per process; 43 of them need 24902 MiB, "
            "more than the 24576 MiB of memory this machine has: give --jobs 42 or fewer, or a "
            "lower --dpi" },
        MemoryRow { "OneProcessTooBigForASmallMachine", 1, 1200, 512 * kMiB,
            "--png at 1200 dpi takes about 580 MiB per process, more than the 512 MiB of memory "
            "this machine has: give a lower --dpi" },
        MemoryRow { "ManyJobsAtTheDefaultResolution", 256, 150, 24 * kGiB, "" },
        MemoryRow { "UnknownMemoryRefusesNothing", 256, 1200, 0, "" }),
    test::rowName<MemoryRow>);

// Without --jobs a PNG batch starts one process per core, but only as many as the memory holds.
TEST(PngMemory, DefaultJobsAreTheCoresThatTheMemoryHolds)
{
    const struct
    {
        int cores, dpi;
        std::uint64_t memory;
        int jobs;
    } rows[] = {
        { 64, 1200, 24 * kGiB, 42 }, // 64 cores, room for 42 processes of 580 MiB
        { 2, 1200, 24 * kGiB, 2 }, { 64, 150, 24 * kGiB, 64 },
        { 8, 1200, 512 * kMiB, 1 }, // not even one fits: the command line refuses that run
        { 8, 1200, 0, 8 }, // unknown memory limits nothing
    };
    for (const auto &row : rows)
        EXPECT_EQ(pngJobsThatFit(row.cores, row.dpi, row.memory), row.jobs)
            << row.cores << " cores, " << row.dpi << " dpi, " << row.memory << " bytes";
}

} // namespace
} // namespace monit12
