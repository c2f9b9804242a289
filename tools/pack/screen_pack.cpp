// A screen's palette and pictures, and the notes about them.
#include "screen_pack.h"

#include <algorithm>

namespace pack {
namespace {

// Formats only the red, green and blue of an entry, so peFlags never shows in a note.
std::string Describe(const PALETTEENTRY& e) {
    return "(" + std::to_string(e.peRed) + ", " + std::to_string(e.peGreen) + ", " + std::to_string(e.peBlue) + ")";
}

}  // namespace

// `names` is indexed by the sources' positions, so it must hold at least as many entries as
// `sources`.
PackedScreen PackScreen(std::span<const Source> sources, std::span<const char* const> names, const char* screen) {
    PackedScreen packed;
    packed.palette = MakePalette(sources);
    int largest = 0, colours = 0;
    // Skips indexes 0 and 1, black and white, and counts each later entry that is not all zeros.
    for (std::size_t i = 2; i < packed.palette.size(); ++i) colours += !(packed.palette[i] == PALETTEENTRY{0, 0, 0, 0});
    for (std::size_t i = 0; i < sources.size(); ++i) {
        Mapped mapped = MapPicture(sources[i], packed.palette);
        largest = std::max(largest, mapped.largestError);
        if (mapped.whiteMoved)
            packed.notes.push_back(std::string(names[i]) + ": note: " + std::to_string(mapped.whiteMoved) +
                                   " opaque pure white pixels are drawn in the nearest other colour, " +
                                   Describe(mapped.whiteTo) + ", since pure white is see-through there");
        packed.indexes.push_back(std::move(mapped.indexes));
    }
    // Always the last note, after any notes on moved white, so it is written even when no picture
    // has one.
    packed.notes.push_back(std::string(screen) + " palette: " + std::to_string(colours) +
                           " colours besides black and white; largest colour error " + std::to_string(largest) +
                           " (of 441)");
    return packed;
}

}  // namespace pack
