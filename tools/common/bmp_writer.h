// Writes 8-bit palettised BMP files, the form the program's pictures take.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/wintypes.h"

// Uncompressed, BITMAPINFOHEADER, the full 256-entry colour table, bottom-up
// rows padded to four bytes. pixels holds width * height indexes, top row
// first. Throws std::runtime_error when the file cannot be written.
void WriteBmp8(const std::string& path, int width, int height, std::span<const std::uint8_t> pixels,
               std::span<const PALETTEENTRY, 256> palette);
