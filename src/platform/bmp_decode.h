// Turns the bytes of a BMP file into a picture: size, colour table and
// pixels, with every size checked against the bytes before anything is
// allocated.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/wintypes.h"

// Pictures larger than this are refused as too large to hold, before any
// pixel memory is taken: a header may claim anything.
constexpr int BmpMaxSide = 32767;
constexpr std::int64_t BmpMaxPixels = std::int64_t(16) << 20;

// A decoded picture, top row first.
struct BmpPicture {
    int width = 0;
    int height = 0;
    bool indexed = false;               // 1, 2, 4 and 8 bits a pixel
    std::vector<PALETTEENTRY> table;    // at most 256 entries; empty for true colour
    std::vector<std::uint8_t> indexes;  // indexed pictures: width * height
    std::vector<COLORREF> colors;       // true-colour pictures: width * height
};

// Decodes a whole BMP file. Throws EInvalidGraphic for anything that is not
// a BMP this reader takes, EReadError when the bytes end before the headers,
// the colour table or the picture, EOutOfResources when the picture is
// larger than BmpMaxSide or BmpMaxPixels.
BmpPicture DecodeBmp(std::span<const std::uint8_t> file);
