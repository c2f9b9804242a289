// The two 256-colour tables (title and board) and the step that turns a
// painted canvas into palette indexes.
#pragma once

#include "canvas.h"
#include "demo.h"

namespace demo {

Palette TitlePalette();
Palette BoardPalette();

// Index of white, the colour that pointers and the hair sheet leave see-through.
int WhiteIndex(const Palette& palette);

// Maps every pixel to its nearest palette colour after a small ordered
// dither. Only exactly white pixels become white, so nothing meant to be
// seen turns see-through; when `keyed`, pixels with less than half coverage
// become white (the transparent background).
Picture Quantise(const Canvas& canvas, const Palette& palette, bool keyed);

}  // namespace demo
