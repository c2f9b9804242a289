// Writers for the picture files: 8-bit palettised BMP for the content and a
// plain RGB or RGBA PNG for the previews and the icon.
#pragma once

#include <string>
#include <vector>

#include "demo.h"

namespace demo {

// Uncompressed, BITMAPINFOHEADER, full 256-entry colour table, bottom-up
// rows padded to four bytes. Throws std::runtime_error when it cannot write.
void WriteBmp(const std::string& path, const Picture& picture, const Palette& palette);

// pixels holds width * height RGB triples (RGBA quadruples when `alpha`),
// top row first.
void WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
              bool alpha = false);

}  // namespace demo
