// The 8-bit BMP writer.
#include "common/bmp_writer.h"
#include "common/whole_file.h"

#include <stdexcept>
#include <vector>

namespace {

// Stores v little-endian, low byte first, as the BMP headers need; only the low 16 bits of v are
// kept.
void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

void WriteBmp8(const std::string& path, int width, int height, std::span<const std::uint8_t> pixels,
               std::span<const PALETTEENTRY, 256> palette) {
    // A pixel buffer shorter than width * height is refused before anything is built, so the row
    // copies below never read past its end.
    if (width <= 0 || height <= 0 || pixels.size() < std::size_t(width) * std::size_t(height))
        throw std::runtime_error("no picture to write to " + path);
    // Each BMP row is padded to a multiple of four bytes: a width of 10 gives a stride of 12,
    // which is two zero bytes a row.
    const std::uint32_t stride = (std::uint32_t(width) + 3) & ~3u;
    const std::uint32_t imageSize = stride * std::uint32_t(height);
    // The pixels start after the 14-byte file header, the 40-byte info header and 256 four-byte
    // colour entries, which is offset 1078.
    const std::uint32_t bitsOffset = 14 + 40 + 256 * 4;
    std::vector<std::uint8_t> out;
    out.reserve(bitsOffset + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, bitsOffset + imageSize);
    Put32(out, 0);  // two reserved words
    Put32(out, bitsOffset);
    Put32(out, 40);
    Put32(out, std::uint32_t(width));
    Put32(out, std::uint32_t(height));  // positive: bottom-up rows
    Put16(out, 1);                      // planes
    Put16(out, 8);                      // bits a pixel
    Put32(out, 0);                      // no compression
    Put32(out, imageSize);
    // 2835 pixels a metre, written for both the horizontal and the vertical resolution.
    Put32(out, 2835);  // 72 dots an inch, both ways
    Put32(out, 2835);
    Put32(out, 256);  // colours used
    Put32(out, 0);    // all colours important
    // BMP colour entries are blue, green, red, then a zero byte, the reverse of PALETTEENTRY's
    // order.
    for (const PALETTEENTRY& c : palette) out.insert(out.end(), {c.peBlue, c.peGreen, c.peRed, 0});
    // The last picture row is written first because the positive height marks the file as
    // bottom-up.
    for (int y = height - 1; y >= 0; --y) {
        const auto row = pixels.subspan(std::size_t(y) * std::size_t(width), std::size_t(width));
        out.insert(out.end(), row.begin(), row.end());
        out.resize(out.size() + (stride - std::uint32_t(width)), 0);
    }
    std::string error;
    if (!WriteWholeFile(path, out, error)) throw std::runtime_error("cannot write " + path + ": " + error);
}
