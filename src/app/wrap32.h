// Sums and differences of the layout's geometry in 32-bit two's complement:
// the layout stores Right as Left + width, and the start click and the hit
// test take widths, offsets and end points back out of it. All of them wrap
// the same way, so that Right - Left gives back exactly the width the file
// gave, whatever numbers it holds.
#pragma once

#include <cstdint>

// a + b and a - b, wrapped to 32 bits. The sums are taken in unsigned
// arithmetic, which wraps by definition; a signed overflow would be undefined.
constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return std::int32_t(std::uint32_t(a) + std::uint32_t(b));
}
constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return std::int32_t(std::uint32_t(a) - std::uint32_t(b));
}
