// libFuzzer target for the BMP reader: any bytes either load or raise one of
// our exceptions; a loaded picture is read pixel by pixel and blitted, and a
// failed load must leave the earlier picture as it was.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/gdi.h"

namespace {

// A 2 x 1 8-bit picture loaded before each input, to check that a failing
// input leaves it untouched.
constexpr std::uint8_t KnownPicture[] = {
    'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,                               // file header
    40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // info header
    0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,                           //
    30, 20, 10, 0, 60, 50, 40, 0,                                             // two colours
    1, 0, 0, 0,                                                               // one row
};

void Check(bool ok) {
    if (!ok) std::abort();
}

// Keeps the pixel reads from being optimised away.
volatile std::uint32_t sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TBitmap bitmap;
    bitmap.LoadFromMemory(KnownPicture);
    try {
        bitmap.LoadFromMemory(std::span<const std::uint8_t>(data, size));
    } catch (const Exception&) {
        Check(bitmap.Width() == 2 && bitmap.Height() == 1 && bitmap.IsIndexed());
        Check(bitmap.PixelColor(0, 0) == RGB(40, 50, 60) && bitmap.ColorTable().size() == 2);
        return 0;
    }

    const int width = bitmap.Width(), height = bitmap.Height();
    Check(width > 0 && height > 0 && std::int64_t(width) * height <= std::int64_t(16) << 20);
    Check(bitmap.ColorTable().size() <= 256);
    Check(bitmap.Palette()->entries.size() == bitmap.ColorTable().size());
    Check(bitmap.IsIndexed() || bitmap.ColorTable().empty());

    // Every pixel, so that the sanitizers see every byte of the picture read.
    std::uint32_t sum = 0;
    for (int y = 0; y < height; ++y) {
        const auto row = bitmap.IndexRow(y);
        Check(bitmap.IsIndexed() ? row.size() == std::size_t(width) : row.empty());
        for (int x = 0; x < width; ++x) {
            if (bitmap.IsIndexed()) sum += row[std::size_t(x)];
            const COLORREF color = bitmap.PixelColor(x, y);
            Check((color >> 24) == 0);
            sum += color;
        }
    }

    // One blit into a small context, from inside the picture and partly off
    // the context's edges, so that both sides' offsets and cuts are used.
    std::array<std::uint8_t, 16 * 16> pixels{};
    DeviceContext dc;
    dc.pixels = pixels.data();
    dc.width = dc.height = dc.pitch = 16;
    for (int i = 0; i < 256; ++i) dc.palette[i] = {std::uint8_t(i), std::uint8_t(i * 3), std::uint8_t(255 - i), 0};
    Check(BitBlt(&dc, 1, -2, width, height, bitmap.Handle(), width / 3, height / 4, SRCCOPY));
    for (const std::uint8_t p : pixels) sum += p;
    sink = sum;
    return 0;
}
