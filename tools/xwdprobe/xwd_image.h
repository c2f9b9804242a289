// A screen dump in the X window dump format, as `xwd -root` writes it:
// the header and the pixels of a true-colour screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct XwdImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t bytesPerLine = 0;
    std::uint32_t bitmapPad = 0;  // what each line is padded to, in bits
    bool msbFirst = false;  // byte order of the pixels
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    std::vector<std::uint8_t> pixels;  // bytesPerLine * height

    // Reads the file; on failure returns nothing and says why in `error`.
    static std::optional<XwdImage> Load(const std::string& path, std::string& error);

    // Where one pixel ends and the next begins: not always what the
    // header's bits per pixel says.
    std::uint32_t BytesPerPixel() const;

    // The colour at (x, y) as 0xRRGGBB; the point must lie inside.
    std::uint32_t Rgb(std::uint32_t x, std::uint32_t y) const;
};
