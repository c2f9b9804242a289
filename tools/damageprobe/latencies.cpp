// Median and 99th percentile by nearest rank.
#include "latencies.h"

#include <algorithm>
#include <vector>

LatencyFigures Figures(std::span<const std::uint32_t> latencies) {
    if (latencies.empty()) return {};
    std::vector<std::uint32_t> sorted(latencies.begin(), latencies.end());
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    // Rank ceil(0.99 n), counted from 1.
    const std::size_t p99Rank = (99 * n + 99) / 100;
    return {n, sorted[(n - 1) / 2], sorted[p99Rank - 1]};
}
