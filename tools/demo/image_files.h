// Writers for the picture files: 8-bit palettised BMP for the content and,
// through the tools' PNG writer, plain RGB or RGBA PNG for the previews and
// the icon.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "common/png_writer.h"
#include "demo.h"

namespace demo {

// 8-bit BMP through the tools' writer (common/bmp_writer.h).
void WriteBmp(const std::string& path, const Picture& picture, const Palette& palette);

// pixels holds width * height RGB triples (RGBA quadruples for Rgba), top
// row first. Throws std::runtime_error when it cannot write.
inline void WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
                     PngChannels channels = PngChannels::Rgb) {
    std::string error;
    if (!WriteColourPng(path, pixels, width, height, channels, error))
        throw std::runtime_error("cannot write " + path + ": " + error);
}

}  // namespace demo
