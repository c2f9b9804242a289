// Expands RLE8 and RLE4 pixel streams into colour-table indexes.
#include "platform/bmp_rle.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/exceptions.h"

namespace {
// RLE4 packs two pixels a byte, the left one in the high nibble.
std::uint8_t Nibble(const std::uint8_t* bytes, int i) {
    return i & 1 ? bytes[i / 2] & 0x0F : bytes[i / 2] >> 4;
}
}  // namespace

void ExpandRle(std::span<const std::uint8_t> stream, int bitsPerPixel, int width, int height,
               std::uint8_t* out) {
    const std::size_t size = stream.size();
    std::size_t pos = 0;
    // x never goes past width, so runs need no wide arithmetic; y counts rows
    // from the bottom and the loop ends as soon as it leaves the picture.
    int x = 0;
    int y = 0;
    auto row = [&] { return out + std::size_t(height - 1 - y) * std::size_t(width); };

    while (y < height) {
        if (size - pos < 2) {
            // Some encoders leave out the final marks after a full last row.
            if (y == height - 1 && x == width) return;
            throw EReadError();
        }
        const int first = stream[pos];
        const std::uint8_t second = stream[pos + 1];
        pos += 2;

        if (first > 0) {  // a run of one value (RLE4: two alternating nibbles)
            const int n = std::min(first, width - x);
            if (bitsPerPixel == 8) {
                std::memset(row() + x, second, std::size_t(n));
            } else {
                std::uint8_t* dst = row() + x;
                for (int i = 0; i < n; ++i) dst[i] = i & 1 ? second & 0x0F : second >> 4;
            }
            x += n;
            continue;
        }
        switch (second) {
        case 0:  // end of line: the rest of the row stays 0
            x = 0;
            ++y;
            break;
        case 1:  // end of bitmap: the rest of the picture stays 0
            return;
        case 2:  // delta: move right and up, leaving the pixels passed at 0
            if (size - pos < 2) throw EReadError();
            x = std::min(width, x + stream[pos]);
            y += stream[pos + 1];
            pos += 2;
            break;
        default: {  // a literal run of `second` pixels
            const int count = second;
            const std::size_t bytes = bitsPerPixel == 8 ? std::size_t(count) : std::size_t(count + 1) / 2;
            if (size - pos < bytes) throw EReadError();
            const std::uint8_t* literal = stream.data() + pos;
            const int n = std::min(count, width - x);
            std::uint8_t* dst = row() + x;
            if (bitsPerPixel == 8) {
                std::memcpy(dst, literal, std::size_t(n));
            } else {
                for (int i = 0; i < n; ++i) dst[i] = Nibble(literal, i);
            }
            x += n;
            // Literal runs are padded to a 16-bit boundary; a missing pad at
            // the very end of the file is no loss.
            pos += std::min(size - pos, bytes + (bytes & 1));
            break;
        }
        }
    }
}
