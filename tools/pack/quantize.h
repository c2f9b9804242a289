// Our own colour quantizer for zentil-pack: one 256-colour palette for all
// the pictures of a screen, with pure black and pure white kept for what
// the program gives them (black is what a click looks for, white is
// see-through in the pointers and the hair sheet).
//
// Median cut over a histogram of the colours (each colour a cell of its
// own, so that every shade of a narrow range is seen, up to a number of
// cells that keeps the work quick), split where the weighted squared error
// is largest, then a few rounds of k-means to settle the
// colours; distances are red, green and blue differences weighted 2, 4, 3,
// which follows the eye more closely than plain RGB and costs no more.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/png_reader.h"
#include "base/wintypes.h"

namespace pack {

using Palette = std::array<PALETTEENTRY, 256>;

// Index 0 is pure black (the pages are cleared to index 0 as well), index 1
// pure white; no other entry is either.
constexpr int kBlack = 0;
constexpr int kWhite = 1;

// One picture of a screen and how its pixels are taken.
struct Source {
    const RgbaPicture* picture = nullptr;
    // Drawn with white see-through: alpha below 128 becomes white, and opaque
    // pure white moves to the nearest other colour so it stays visible;
    // unless `whiteSeeThrough`.
    bool keyed = false;
    // Floyd-Steinberg error diffusion when mapping (never for keyed pictures,
    // whose strokes must keep their exact black).
    bool dither = false;
    // For a keyed picture drawn without transparency, as the BMP pictures
    // are: its pure white is the see-through white, as it is.
    bool whiteSeeThrough = false;
};

// The palette of one screen, made from all its pictures together. When they
// hold no more than 254 colours besides pure black and white, every colour
// is kept exactly.
Palette MakePalette(std::span<const Source> sources);

struct Mapped {
    std::vector<std::uint8_t> indexes;  // width * height, top row first
    long long whiteMoved = 0;           // opaque pure white pixels of a keyed picture, moved
    long long whiteKept = 0;            // pure white pixels of a keyed picture kept see-through
    PALETTEENTRY whiteTo{};             // the colour they are drawn in
    long long seeThrough = 0;           // pixels that became white because of their alpha
    int largestError = 0;               // largest plain RGB distance of a pixel to its colour, rounded
};

// Maps a picture to palette indexes by the rules above.
Mapped MapPicture(const Source& source, const Palette& palette);

// True when no pixel of the picture is transparent in the least (every
// alpha 255): a picture drawn as the BMP pictures are.
bool Opaque(const RgbaPicture& picture);

}  // namespace pack
