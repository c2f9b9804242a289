// The picture makers: each paints its pictures and cuts them down to the
// palette of its group.
#pragma once

#include <array>

#include "canvas.h"
#include "demo.h"

namespace demo {

struct TitlePictures {
    Picture sheet;    // napis.bmp
    Picture pointer;  // kurzor1.bmp
    Box frame1, frame2, button;
};
TitlePictures MakeTitlePictures(const Palette& palette);

// The skin of the board, also the background under the corner picture so
// that the two meet without a seam.
Canvas PaintSkin(int width, int height);
constexpr int kTextureWidth = 160;
constexpr int kTextureHeight = 120;
// A skin tone close to the texture's average, used as the background that
// soft edges of see-through pictures fade into.
Colour SkinMatte();

struct BoardPictures {
    Picture corner;   // brko.bmp
    Picture texture;  // tekstura.bmp
    Picture pointer;  // kurzor2.bmp
};
BoardPictures MakeBoardPictures(const Palette& palette);

// One hair of the sheet: where its two shapes are and where its root lies
// inside each of them.
struct HairCut {
    Box shapeA, shapeB;
    Spot rootInA, rootInB;
};
struct HairSheet {
    Picture sheet;  // brki.bmp
    std::array<HairCut, kHairCount> hairs;
};
HairSheet MakeHairSheet(const Palette& palette);

// How one hair grows.
struct HairStyle {
    float length;      // pixels walked before the curl
    float lean;        // starting direction, radians right of straight up
    float wave;        // bending strength, radians a pixel
    float waveLength;  // pixels
    float wavePhase;
    float curlTurns;   // turns of the spiral at the tip, 0 for none
    float curlRadius;  // its outer radius in pixels
    float curlSide;    // +1 curls clockwise, -1 anticlockwise
    bool kinky;        // bends in sharp alternations instead of smooth waves
};
// Walks the hair from its root (0, 0) upwards, turning a little at each step.
std::vector<Vec> HairPath(const HairStyle& style);

// The desktop icon, size x size, on a see-through background.
Canvas PaintIcon(int size);

}  // namespace demo
