// Runs of 8-bit indexes through a 256-entry table: the one loop behind GDI's
// colour mapping and the screen's page conversion.
#pragma once

#include <array>
#include <cstdint>

// Eight at a time: independent loads the processor overlaps (a plain loop is
// about a third slower, and the compiler's own vector gather slower still).
template <class Out>
void LookupRow(const std::uint8_t* from, Out* to, std::int64_t count, const std::array<Out, 256>& table) {
    std::int64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const Out a = table[from[i]], b = table[from[i + 1]], c = table[from[i + 2]], d = table[from[i + 3]],
                  e = table[from[i + 4]], f = table[from[i + 5]], g = table[from[i + 6]], h = table[from[i + 7]];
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
