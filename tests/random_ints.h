// Reproducible random whole numbers for tests that draw random cases.
#pragma once

#include <cstdint>
#include <random>

class RandomInts {
public:
    explicit RandomInts(std::uint32_t seed) : engine_(seed) {}
    // A number from low to high, both included.
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }

private:
    std::mt19937 engine_;
};
