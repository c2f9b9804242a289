// The pixel loops under our DirectDraw's blits: plain and keyed rectangle
// copies and fills on 8-bit pixel rows. Callers have already checked that
// both rectangles lie inside their surfaces.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/simd_level.h"

namespace blit {

// One rectangle of 8-bit pixels: the first pixel and the distance between
// rows in bytes.
struct View {
    std::uint8_t* pixels;
    std::ptrdiff_t pitch;
};
struct ConstView {
    const std::uint8_t* pixels;
    std::ptrdiff_t pitch;
};

// Copies width x height pixels. Source and destination may be the same
// surface and may overlap.
void Copy(View dest, ConstView source, int width, int height);

// Copies width x height pixels, leaving the destination as it is wherever
// the source holds the key index. Where source and destination overlap the
// result is that of CopyKeyedPortable.
void CopyKeyed(View dest, ConstView source, int width, int height, std::uint8_t key);

// Fills width x height pixels with one index.
void Fill(View dest, int width, int height, std::uint8_t index);

// The plain one-pixel-at-a-time keyed copy that every faster path must match.
void CopyKeyedPortable(View dest, ConstView source, int width, int height, std::uint8_t key);

// The instruction sets the loops are written for. The widest one this
// build and this processor both have is used; every level gives the same
// pixels, which the tests check level by level.
using Level = simd::Level;
using simd::kLevels;
using simd::Name;
bool Supported(Level level);
Level CurrentLevel();
// Uses the loops of one level from now on, and the page conversion's loops
// of that level with them, so that a test or benchmark of the program at
// one level runs all of it there; false, changing nothing, when the level
// is not supported here. For tests and benchmarks.
bool UseLevel(Level level);

}  // namespace blit
