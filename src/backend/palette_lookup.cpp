// The palette's table, and the test of whether its colours changed.
#include "backend/palette_lookup.h"

#include <algorithm>

#include "backend/differing_span.h"

namespace backend {

// Nearly every present brings the palette of the last, so its bytes are
// compared first, a word at a time, before any colour is worked out.
bool PaletteLookup::Take(const PALETTEENTRY* palette) {
    const auto bytes = [](const PALETTEENTRY* entries) { return reinterpret_cast<const std::uint8_t*>(entries); };
    if (paletteKnown_ && DifferingSpan(bytes(palette), bytes(palette_.data()), int(sizeof palette_)).Empty())
        return false;
    std::copy(palette, palette + 256, palette_.begin());
    paletteKnown_ = true;
    std::array<std::uint32_t, 256> table;
    for (int i = 0; i < 256; ++i) table[std::size_t(i)] = FramePixel(palette[i], layout_);
    return TakeTable(table);
}

bool PaletteLookup::TakeBlack() {
    paletteKnown_ = false;
    std::array<std::uint32_t, 256> black;
    black.fill(FramePixel({0, 0, 0, 0}, layout_));
    return TakeTable(black);
}

bool PaletteLookup::TakeTable(const std::array<std::uint32_t, 256>& table) {
    if (tableKnown_ && table == table_) return false;
    table_ = table;
    tableKnown_ = true;
    return true;
}

}  // namespace backend
