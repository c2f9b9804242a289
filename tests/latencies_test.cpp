// The latency figures the damage probe prints: nearest-rank median and 99th
// percentile, whatever order the latencies came in.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "latencies.h"

namespace {

struct Case {
    const char* name;
    std::vector<std::uint32_t> latencies;
    std::size_t count;
    std::uint32_t median, p99;
};

class LatencyFiguresTest : public ::testing::TestWithParam<Case> {};

TEST_P(LatencyFiguresTest, MedianAndP99ByNearestRank) {
    const Case& c = GetParam();
    const LatencyFigures f = Figures(c.latencies);
    EXPECT_EQ(f.count, c.count);
    EXPECT_EQ(f.median, c.median);
    EXPECT_EQ(f.p99, c.p99);
}

std::vector<std::uint32_t> OneTo(std::uint32_t n, std::uint32_t last) {
    std::vector<std::uint32_t> v(n);
    std::iota(v.rbegin(), v.rend(), 1u);  // given high to low: the figures must sort
    v.front() = last;
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LatencyFiguresTest,
    ::testing::Values(Case{"none", {}, 0, 0, 0},                          //
                      Case{"one", {7}, 1, 7, 7},                          //
                      Case{"even_count_takes_the_lower_middle", {4, 1, 3, 2}, 4, 2, 4},
                      // 100 moves: the 99th is the 99th smallest, so one
                      // outlier is left out; 101 moves: rank 100 is reached.
                      Case{"hundred_with_one_outlier", OneTo(100, 900), 100, 50, 99},
                      Case{"hundred_and_one_with_one_outlier", OneTo(101, 900), 101, 51, 100},
                      Case{"two_outliers_in_a_hundred", [] { auto v = OneTo(100, 900); v[1] = 800; return v; }(), 100, 50,
                           800}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
