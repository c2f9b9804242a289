// Runs of 8-bit indexes through a 256-entry table: the one loop behind GDI's
// colour mapping and the screen's page conversion.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

// Eight at a time: independent loads the processor overlaps (a plain loop is
// about a third slower, and the compiler's own vector gather slower still).
template <class Out>
void LookupRow(const std::uint8_t* from, Out* to, std::int64_t count, const std::array<Out, 256>& table) {
    std::int64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        // In WebAssembly one 8-byte read split by shifts is a quarter faster
        // than eight byte reads; natively the byte reads are faster.
#if defined(__wasm__)
        std::uint8_t x[8];
        std::memcpy(x, from + i, 8);
#else
        const std::uint8_t* x = from + i;
#endif
        const Out a = table[x[0]], b = table[x[1]], c = table[x[2]], d = table[x[3]], e = table[x[4]], f = table[x[5]],
                  g = table[x[6]], h = table[x[7]];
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
