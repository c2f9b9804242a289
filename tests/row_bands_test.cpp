// The sharing of rows with the helper thread: every row is worked on exactly
// once, in bands of the asked size, whoever takes them, and nothing is left
// running when the call returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/row_bands.h"

namespace {

struct Split {
    int rows, band;
};

// With the helper thread, bands of the asked size once there are 8 of them;
// otherwise one call for all the rows.
TEST(RowBands, EveryRowOnceInBandsOfTheAskedSize) {
    const Split splits[] = {{0, 8},    {-3, 8},   {1, 8},   {63, 8}, {64, 8},   {65, 8},
                            {600, 10}, {601, 20}, {8, 0},   {9, -2}, {3, 100}, {1000, 1}};
    for (const Split& s : splits) {
        const std::string what = std::to_string(s.rows) + " rows in bands of " + std::to_string(s.band);
        const int rows = std::max(s.rows, 0);
        const bool shared = bands::HelperThere() && rows >= 8 * std::max(s.band, 1);
        const int band = shared ? std::max(s.band, 1) : std::max(rows, 1);
        auto visits = std::make_unique<std::atomic<int>[]>(std::size_t(rows) + 1);
        std::atomic<int> calls{0}, wrongBands{0};
        bands::ForEach(s.rows, s.band, [&](int first, int end) {
            ++calls;
            // Bands start at multiples of the band and end at the next one or
            // at the last row.
            if (first % band != 0 || end != std::min(first + band, rows)) ++wrongBands;
            for (int y = first; y < end; ++y) ++visits[std::size_t(y)];
        });
        EXPECT_EQ(calls.load(), (rows + band - 1) / band) << what;
        EXPECT_EQ(wrongBands.load(), 0) << what;
        for (int y = 0; y < rows; ++y) ASSERT_EQ(visits[std::size_t(y)].load(), 1) << what << ", row " << y;
    }
}

// Many calls in a row, each of whose bands takes a while: when ForEach
// returns, every band has finished (a band still running would write after
// the check). Where there is a second core, the helper thread takes part in
// some of them.
TEST(RowBands, ReturnsOnlyWhenEveryBandIsDoneAndTheHelperTakesPart) {
    const std::thread::id caller = std::this_thread::get_id();
    int helped = 0;
    for (int round = 0; round < 200; ++round) {
        std::vector<int> rows(64, 0);
        std::atomic<bool> elsewhere{false};
        bands::ForEach(64, 4, [&](int first, int end) {
            if (std::this_thread::get_id() != caller) elsewhere = true;
            volatile int spin = 0;
            for (int i = 0; i < 20000; ++i) spin = spin + i;
            for (int y = first; y < end; ++y) rows[std::size_t(y)] = round + 1;
        });
        for (int y = 0; y < 64; ++y) ASSERT_EQ(rows[std::size_t(y)], round + 1) << "round " << round << ", row " << y;
        helped += elsewhere;
    }
    if (bands::HelperThere())
        EXPECT_GT(helped, 0) << "the helper thread never took a band";
    else
        EXPECT_EQ(helped, 0);
}

// A job the helper would share is one call on the caller once the helper
// is set aside, and shared again once it is back.
TEST(RowBands, SetAsideTheHelperTakesNoBands) {
    const std::thread::id caller = std::this_thread::get_id();
    bands::UseHelper(false);
    std::atomic<int> calls{0}, elsewhere{0};
    bands::ForEach(64, 4, [&](int, int) {
        ++calls;
        if (std::this_thread::get_id() != caller) ++elsewhere;
    });
    bands::UseHelper(true);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(elsewhere.load(), 0);
    calls = 0;
    bands::ForEach(64, 4, [&](int, int) { ++calls; });
    EXPECT_EQ(calls.load(), bands::HelperThere() ? 16 : 1);
}

}  // namespace
