// One screen's pictures made into the program's 8-bit pictures, in memory:
// RGBA pictures in, the screen's palette, each picture's indexes and what
// an author should know about them out. zentil-pack writes the result as
// BMP files; the maker page calls the same function.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "quantize.h"

namespace pack {

// Each picture's part in its screen: the title's pictures, then the
// board's, the first of each being the one whose colour table the program
// takes as the screen's palette.
struct Role {
    const char* png;  // the source picture, "brki.png"
    const char* bmp;  // the board file made of it, "brki.bmp"
    bool keyed;       // drawn with white see-through
    bool ditherable;  // may be dithered (never a keyed picture: strokes keep their black)
};
inline constexpr Role kTitleRoles[] = {{"napis.png", "napis.bmp", false, false},
                                       {"kurzor1.png", "kurzor1.bmp", true, false}};
inline constexpr Role kBoardRoles[] = {{"brko.png", "brko.bmp", false, true},
                                       {"brki.png", "brki.bmp", true, false},
                                       {"tekstura.png", "tekstura.bmp", false, true},
                                       {"kurzor2.png", "kurzor2.bmp", true, false}};

// A picture of a screen and its role there.
struct ScreenPicture {
    std::string name;  // as the notes name it, "brki.png"
    const RgbaPicture* picture = nullptr;
    bool keyed = false;       // drawn with white see-through (the pointers, the hair sheet)
    bool ditherable = false;  // may be dithered when dithering is asked for
};

struct PackedScreen {
    Palette palette{};
    std::vector<std::vector<std::uint8_t>> indexes;  // one a picture, in order; width * height, top row first
    // One line each, "NAME: note: ...", for what was done to a picture
    // that its author may not expect.
    std::vector<std::string> notes;
    int colours = 0;       // palette entries besides black and white
    int largestError = 0;  // largest plain RGB distance of a pixel to its colour (of 441)
};

// Makes one palette for all of `pictures` (the first is the screen's
// palette picture; its order does not matter here) and maps each to it. A
// keyed picture with no transparent pixel at all keeps its pure white
// see-through, as in a BMP, and a note says so; one with transparency has
// its opaque pure white moved to the nearest other colour, with a note.
PackedScreen PackScreen(std::span<const ScreenPicture> pictures, bool dither);

// "title palette: N colours besides black and white; largest colour error E (of 441)".
std::string PaletteLine(const char* screen, const PackedScreen& packed);

}  // namespace pack
