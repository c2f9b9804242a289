// A hand-made stroke font: capital letters drawn as lines on a 4 x 6 grid,
// turned into strokes at any size.
#pragma once

#include <string>

#include "canvas.h"

namespace demo {

struct TextStyle {
    float unit;    // pixels per grid step; a letter is 4 units wide, 6 high
    float radius;  // half the stroke thickness
    float gap;     // space between letters, in units
};

float TextWidth(const std::string& text, const TextStyle& style);

// Strokes of `text` with its top-left corner at `origin`; corners are
// rounded like bent tubes.
Strokes TextStrokes(const std::string& text, Vec origin, const TextStyle& style);

}  // namespace demo
