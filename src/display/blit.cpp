// Rectangle copies and fills on 8-bit rows.
#include "display/blit.h"

#include <cstring>

namespace blit {

void Copy(View dest, ConstView source, int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Overlapping copies within one surface: walk the rows away from the
    // overlap, and move each row with memmove.
    if (dest.pixels > source.pixels && dest.pixels < source.pixels + source.pitch * height) {
        for (int y = height - 1; y >= 0; --y)
            std::memmove(dest.pixels + dest.pitch * y, source.pixels + source.pitch * y, std::size_t(width));
        return;
    }
    for (int y = 0; y < height; ++y)
        std::memmove(dest.pixels + dest.pitch * y, source.pixels + source.pitch * y, std::size_t(width));
}

void CopyKeyedPortable(View dest, ConstView source, int width, int height, std::uint8_t key) {
    for (int y = 0; y < height; ++y) {
        std::uint8_t* d = dest.pixels + dest.pitch * y;
        const std::uint8_t* s = source.pixels + source.pitch * y;
        for (int x = 0; x < width; ++x)
            if (s[x] != key) d[x] = s[x];
    }
}

void CopyKeyed(View dest, ConstView source, int width, int height, std::uint8_t key) {
    if (width <= 0 || height <= 0) return;
    CopyKeyedPortable(dest, source, width, height, key);
}

void Fill(View dest, int width, int height, std::uint8_t index) {
    if (width <= 0 || height <= 0) return;
    if (dest.pitch == width) {
        std::memset(dest.pixels, index, std::size_t(width) * std::size_t(height));
        return;
    }
    for (int y = 0; y < height; ++y) std::memset(dest.pixels + dest.pitch * y, index, std::size_t(width));
}

}  // namespace blit
