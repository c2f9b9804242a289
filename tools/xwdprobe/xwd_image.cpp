// Reading X window dumps: a big-endian header of 25 words, the window name,
// the colour map, then rows of bytesPerLine bytes. On a depth-24 Xvfb
// screen the header says 24 bits a pixel, yet each pixel takes 4 bytes, as
// bytesPerLine (4 x width) shows: the server stores depth 24 in 32-bit
// pixels. Reading 3-byte pixels there gives a picture stretched by 4/3.
#include "xwd_image.h"

#include <bit>
#include <fstream>
#include <iterator>

namespace {

// Header words, in file order.
enum Word {
    HeaderSize, FileVersion, PixmapFormat, PixmapDepth, PixmapWidth, PixmapHeight, XOffset, ByteOrder,
    BitmapUnit, BitmapBitOrder, BitmapPad, BitsPerPixel, BytesPerLine, VisualClass, RedMask, GreenMask,
    BlueMask, BitsPerRgb, ColormapEntries, NumColors, WordCount = 25
};
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kColorEntrySize = 12;

std::uint32_t BigEndian(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The mask's field scaled to 8 bits.
std::uint32_t Channel(std::uint32_t value, std::uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const std::uint32_t field = (value & mask) >> shift;
    return bits >= 8 ? field >> (bits - 8) : (field * 255u) / ((1u << bits) - 1u);
}

}  // namespace

std::optional<XwdImage> XwdImage::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (data.size() < WordCount * 4) {
        error = path + " is too short for a dump header";
        return std::nullopt;
    }
    std::uint32_t h[WordCount];
    for (int i = 0; i < WordCount; ++i) h[i] = BigEndian(&data[std::size_t(i) * 4]);
    if (h[FileVersion] != 7 || h[PixmapFormat] != kZPixmap || h[HeaderSize] < WordCount * 4) {
        error = path + " is not a version 7 ZPixmap dump";
        return std::nullopt;
    }
    if (h[BitsPerPixel] != 24 && h[BitsPerPixel] != 32) {
        error = path + ": " + std::to_string(h[BitsPerPixel]) + " bits a pixel is not a true-colour dump";
        return std::nullopt;
    }
    XwdImage image;
    image.width = h[PixmapWidth];
    image.height = h[PixmapHeight];
    image.bitsPerPixel = h[BitsPerPixel];
    image.bitmapPad = h[BitmapPad];
    image.bytesPerLine = h[BytesPerLine];
    image.msbFirst = h[ByteOrder] != 0;
    image.redMask = h[RedMask];
    image.greenMask = h[GreenMask];
    image.blueMask = h[BlueMask];
    const std::uint64_t start = std::uint64_t(h[HeaderSize]) + std::uint64_t(h[NumColors]) * kColorEntrySize;
    const std::uint64_t size = std::uint64_t(image.bytesPerLine) * image.height;
    if (std::uint64_t(image.width) * image.BytesPerPixel() > image.bytesPerLine || start + size > data.size()) {
        error = path + " ends before its pixels do";
        return std::nullopt;
    }
    image.pixels.assign(data.begin() + std::ptrdiff_t(start), data.begin() + std::ptrdiff_t(start + size));
    return image;
}

std::uint32_t XwdImage::BytesPerPixel() const {
    // A dump of a screen where windows of several visuals show is packed
    // three bytes a pixel, and says so with a pad of 8 bits.
    if (bitsPerPixel == 24 && bitmapPad != 8 && std::uint64_t(width) * 4 <= bytesPerLine) return 4;
    return bitsPerPixel / 8;
}

std::uint32_t XwdImage::Rgb(std::uint32_t x, std::uint32_t y) const {
    const std::uint32_t bytes = BytesPerPixel();
    const std::uint8_t* p = &pixels[std::size_t(y) * bytesPerLine + std::size_t(x) * bytes];
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < bytes; ++i) {
        const std::uint32_t byte = p[i];
        value |= msbFirst ? byte << (8 * (bytes - 1 - i)) : byte << (8 * i);
    }
    return (Channel(value, redMask) << 16) | (Channel(value, greenMask) << 8) | Channel(value, blueMask);
}
