// Runs of 8-bit indexes through a 256-entry table: the one loop behind GDI's
// colour mapping and the screen's page conversion.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// Eight at a time, their indexes read as two 4-byte words: independent
// table loads the processor overlaps (a plain loop is about a third slower,
// and the compiler's own vector gather slower still), and in WebAssembly,
// where each byte read costs about as much as a word read, a quarter faster
// again.
template <class Out>
void LookupRow(const std::uint8_t* from, Out* to, std::int64_t count, const std::array<Out, 256>& table) {
    std::int64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        static_assert(std::endian::native == std::endian::little, "the first index is the lowest byte of a word");
        std::uint32_t low, high;
        std::memcpy(&low, from + i, 4);
        std::memcpy(&high, from + i + 4, 4);
        const Out a = table[low & 0xFF], b = table[(low >> 8) & 0xFF], c = table[(low >> 16) & 0xFF],
                  d = table[low >> 24], e = table[high & 0xFF], f = table[(high >> 8) & 0xFF],
                  g = table[(high >> 16) & 0xFF], h = table[high >> 24];
        to[i] = a;
        to[i + 1] = b;
        to[i + 2] = c;
        to[i + 3] = d;
        to[i + 4] = e;
        to[i + 5] = f;
        to[i + 6] = g;
        to[i + 7] = h;
    }
    for (; i < count; ++i) to[i] = table[from[i]];
}
