// One screen of a board packed: its pictures mapped to one palette by the
// quantizer, with the notes zentil-pack prints for them. zentil-pack and the
// board maker in the page (web/maker_main.cpp) both pack this way.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "quantize.h"

namespace pack {

// A picture of a board: its source and its board file, whether it is drawn
// with white see-through, whether --dither may spread its colour error.
struct Picture {
    const char* png;
    const char* bmp;
    bool keyed;
    bool ditherable;
};

// The title's pictures, then the board's; the first of each group is the
// one whose colour table the program takes as the screen's palette.
inline constexpr Picture kTitle[] = {{"napis.png", "napis.bmp", false, false},
                                     {"kurzor1.png", "kurzor1.bmp", true, false}};
inline constexpr Picture kBoard[] = {{"brko.png", "brko.bmp", false, true},
                                     {"brki.png", "brki.bmp", true, false},
                                     {"tekstura.png", "tekstura.bmp", false, true},
                                     {"kurzor2.png", "kurzor2.bmp", true, false}};

struct PackedScreen {
    Palette palette{};
    std::vector<std::vector<std::uint8_t>> indexes;  // one picture's palette indexes each, in the sources' order
    // What an author reads about it, a line each: a note for every picture
    // whose opaque white had to move, then the palette's size and its
    // largest colour error.
    std::vector<std::string> notes;
};

// Packs the screen `screen` ("title" or "board") of `sources`, whose files
// are called `names` in the notes.
PackedScreen PackScreen(std::span<const Source> sources, std::span<const char* const> names, const char* screen);

}  // namespace pack
