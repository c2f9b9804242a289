// An animated GIF made of 8-bit indexed frames, each with its own palette.
// Only the rectangle that changed since the previous frame is stored when
// the palette stays the same, so a long session stays small.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/wintypes.h"

struct IndexedFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;          // width * height indexes
    std::vector<PALETTEENTRY> palette;         // up to 256 colours
};

// Encodes the frames (all of the first frame's size), each shown for its
// own delay in milliseconds, looping forever; a frame without a delay gets
// the shortest. GIF counts delays in hundredths of a second: each is rounded
// so that the running total follows the true one, with one hundredth at least.
std::vector<std::uint8_t> EncodeGif(std::span<const IndexedFrame> frames, std::span<const int> delaysMs);

// The LZW code stream of one image, as GIF stores it (before sub-blocks).
std::vector<std::uint8_t> GifLzw(std::span<const std::uint8_t> indexes, int minCodeSize);
