// One screen's pictures packed in memory: the palette they share, each
// picture's indexes and the notes for its author.
#include "screen.h"

#include <algorithm>

namespace pack {
namespace {

// Formats only the red, green and blue of an entry, so peFlags never shows in a note; {12, 34, 56,
// any} gives "(12, 34, 56)".
std::string Describe(const PALETTEENTRY& e) {
    return "(" + std::to_string(e.peRed) + ", " + std::to_string(e.peGreen) + ", " + std::to_string(e.peBlue) + ")";
}

// Singular only for exactly one: 1 gives "1 pixel", while 0 and 3 give "0 pixels" and "3 pixels".
std::string Pixels(long long count) { return std::to_string(count) + (count == 1 ? " pixel" : " pixels"); }

}  // namespace

PackedScreen PackScreen(std::span<const ScreenPicture> pictures, bool dither) {
    std::vector<Source> sources;
    // Sources keep the pictures' order, so sources[i] below belongs to pictures[i]; a picture is
    // dithered only when the screen asks for it and the picture allows it, and a keyed picture
    // whose every alpha is 255 keeps its white see-through.
    for (const ScreenPicture& p : pictures)
        sources.push_back({p.picture, p.keyed, dither && p.ditherable, p.keyed && Opaque(*p.picture)});
    PackedScreen packed;
    packed.palette = MakePalette(sources);
    // Starts at index 2 to skip the fixed black and white, and counts each entry that is not all
    // zeros.
    for (std::size_t i = 2; i < packed.palette.size(); ++i)
        packed.colours += !(packed.palette[i] == PALETTEENTRY{0, 0, 0, 0});
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        Mapped mapped = MapPicture(sources[i], packed.palette);
        // One figure for the whole screen: the worst pixel of any picture.
        packed.largestError = std::max(packed.largestError, mapped.largestError);
        const std::string& name = pictures[i].name;
        // A picture's see-through-white note comes before its moved-white note.
        if (mapped.whiteKept)
            packed.notes.push_back(name + ": note: " + Pixels(mapped.whiteKept) +
                                   " of pure white are see-through: the picture has no transparent pixel, so its white "
                                   "is taken as see-through, as in the BMP files (draw transparent pixels instead to "
                                   "keep white visible)");
        if (mapped.whiteMoved)
            packed.notes.push_back(name + ": note: " + std::to_string(mapped.whiteMoved) +
                                   " opaque pure white pixels are drawn in the nearest other colour, " +
                                   Describe(mapped.whiteTo) + ", since pure white is see-through there");
        // Moved in last, after the notes have read the other fields of `mapped`.
        packed.indexes.push_back(std::move(mapped.indexes));
    }
    return packed;
}

std::string PaletteLine(const char* screen, const PackedScreen& packed) {
    return std::string(screen) + " palette: " + std::to_string(packed.colours) +
           " colours besides black and white; largest colour error " + std::to_string(packed.largestError) +
           " (of 441)";
}

}  // namespace pack
