// The conversion of 8-bit pages into 32-bit frames through a palette's
// table of frame pixels: the one loop behind every screen's present, with
// loops for each instruction-set level chosen when the program starts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/simd_level.h"

namespace conversion {

// A rectangle of 8-bit indexes: its first pixel and the distance between
// rows in bytes.
struct Indexes {
    const std::uint8_t* pixels;
    std::ptrdiff_t pitch;
};
// A rectangle of 32-bit frame pixels: its first pixel and the distance
// between rows in pixels.
struct Frame {
    std::uint32_t* pixels;
    std::ptrdiff_t pitch;
};
// The frame pixel of each index.
using Table = std::array<std::uint32_t, 256>;

// Writes table[index] for each of width x height indexes. Nothing when
// either side is not positive; the rectangles must not overlap. A large
// rectangle's rows are shared with a helper thread where the machine has a
// second core (see row_bands.h); the caller returns once all are written.
void Convert(Indexes from, Frame to, int width, int height, const Table& table);

// True when this build has loops for the level and the processor runs them.
bool Supported(simd::Level level);
// The level whose loops are in use: the widest supported one, unless a
// test or benchmark chose another.
simd::Level CurrentLevel();
// Uses the loops of one level from now on; false, changing nothing, when
// the level is not supported here.
bool UseLevel(simd::Level level);

}  // namespace conversion
