// A 256-colour palette as the frame pixels a screen writes: the one table
// every output converts the page through, made again only when a colour
// changes.
#pragma once

#include <array>
#include <cstdint>

#include "base/wintypes.h"

namespace backend {

// How a frame pixel holds its colour: a 0x00RRGGBB word, as a 32-bit RGB888
// texture or window surface takes it, or the bytes R, G, B, 255 in memory
// order, as a canvas's image data takes them (an opaque black is not a zero
// word).
enum class PixelLayout : std::uint8_t { Xrgb, Rgba };

// The frame pixel for one palette entry; its flags byte is no colour.
constexpr std::uint32_t FramePixel(const PALETTEENTRY& entry, PixelLayout layout = PixelLayout::Xrgb) {
    if (layout == PixelLayout::Rgba)  // little-endian words: the first byte is the lowest
        return 0xFF000000u | (std::uint32_t(entry.peBlue) << 16) | (std::uint32_t(entry.peGreen) << 8) | entry.peRed;
    return (std::uint32_t(entry.peRed) << 16) | (std::uint32_t(entry.peGreen) << 8) | entry.peBlue;
}

// The frame pixel of each palette index in one layout. Starts with no
// colours known: the first Take or TakeBlack reports a change.
class PaletteLookup {
public:
    explicit PaletteLookup(PixelLayout layout = PixelLayout::Xrgb) : layout_(layout) {}

    // Takes a palette of 256 entries; true when some index now has another
    // colour than before (always, the first time).
    bool Take(const PALETTEENTRY* palette);

    // Makes every index black, the colour of a screen that shows no page;
    // true when some index had another colour.
    bool TakeBlack();

    const std::array<std::uint32_t, 256>& Table() const { return table_; }
    PixelLayout Layout() const { return layout_; }

private:
    bool TakeTable(const std::array<std::uint32_t, 256>& table);

    PixelLayout layout_;
    std::array<std::uint32_t, 256> table_{};
    bool tableKnown_ = false;
    std::array<PALETTEENTRY, 256> palette_{};  // the palette table_ was made from, when paletteKnown_
    bool paletteKnown_ = false;
};

}  // namespace backend
