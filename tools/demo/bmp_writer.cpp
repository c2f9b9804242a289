// The demo pictures as 8-bit BMP files, through the tools' BMP writer.
#include <array>

#include "common/bmp_writer.h"
#include "image_files.h"

namespace demo {

void WriteBmp(const std::string& path, const Picture& picture, const Palette& palette) {
    std::array<PALETTEENTRY, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = {palette[i].r, palette[i].g, palette[i].b, 0};
    WriteBmp8(path, picture.width, picture.height, picture.pixels, table);
}

}  // namespace demo
