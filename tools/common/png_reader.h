// Reads PNG files through libpng: 8-bit indexed ones as the page shots are
// written, and pictures of any kind as 8-bit RGBA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/gif_writer.h"

// Returns false with a reason in `error` when the file is no 8-bit indexed PNG.
bool ReadIndexedPng(const std::string& path, IndexedFrame& frame, std::string& error);

// A picture as red, green, blue and alpha bytes, top row first.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4
};

// Reads a PNG of any colour type and depth (palettes, grey, 16-bit samples,
// transparency chunks included) as 8-bit RGBA. A picture wider or taller than
// maxSide, or with more than maxPixels pixels, is refused before its pixels
// are read. Returns false with a one-line reason in `error` (which does not
// repeat the path).
bool ReadRgbaPng(const std::string& path, RgbaPicture& picture, std::string& error, int maxSide, std::int64_t maxPixels);

// Why a PNG of width x height pixels is refused as too large for the limits
// ReadRgbaPng is given; empty when it is not.
std::string PngSizeRefusal(std::int64_t width, std::int64_t height, int maxSide, std::int64_t maxPixels);
