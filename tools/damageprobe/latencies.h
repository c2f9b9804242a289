// The figures of a set of latencies: how many, the median and the 99th
// percentile, each a latency that was measured (nearest rank, no mixing).
#pragma once

#include <cstdint>
#include <span>

struct LatencyFigures {
    std::size_t count = 0;
    std::uint32_t median = 0;  // the lower middle one for an even count
    std::uint32_t p99 = 0;     // the smallest one that at least 99 % do not exceed
};

// All zero for no latencies.
LatencyFigures Figures(std::span<const std::uint32_t> latencies);
