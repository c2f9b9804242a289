// The 8-bit BMP writer.
#include <fstream>
#include <stdexcept>

#include "image_files.h"

namespace demo {
namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

void WriteBmp(const std::string& path, const Picture& picture, const Palette& palette) {
    const std::uint32_t stride = (std::uint32_t(picture.width) + 3) & ~3u;
    const std::uint32_t imageSize = stride * std::uint32_t(picture.height);
    const std::uint32_t bitsOffset = 14 + 40 + 256 * 4;
    std::vector<std::uint8_t> out;
    out.reserve(bitsOffset + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, bitsOffset + imageSize);
    Put32(out, 0);  // two reserved words
    Put32(out, bitsOffset);
    Put32(out, 40);
    Put32(out, std::uint32_t(picture.width));
    Put32(out, std::uint32_t(picture.height));  // positive: bottom-up rows
    Put16(out, 1);                              // planes
    Put16(out, 8);                              // bits a pixel
    Put32(out, 0);                              // no compression
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dots an inch, both ways
    Put32(out, 2835);
    Put32(out, 256);  // colours used
    Put32(out, 0);    // all colours important
    for (const Rgb& c : palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) out.push_back(picture.at(x, y));
        for (std::uint32_t pad = std::uint32_t(picture.width); pad < stride; ++pad) out.push_back(0);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace demo
