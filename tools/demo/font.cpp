// The stroke font's letter shapes.
#include "font.h"

#include <map>
#include <stdexcept>

namespace demo {
namespace {

using Line = std::vector<Vec>;

// Built once, on the first call. Each glyph is a list of polylines on a grid with x from 0 to 4
// and y from 0 at the top to 6 at the bottom; 'L', for example, runs down the left side and then
// along the bottom.
const std::map<char, std::vector<Line>>& Glyphs() {
    static const std::map<char, std::vector<Line>> glyphs = {
        {'A', {{{0, 6}, {0, 2}, {2, 0}, {4, 2}, {4, 6}}, {{0, 3.6f}, {4, 3.6f}}}},
        {'C', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}}}},
        {'E', {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
        {'H', {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}},
        {'I', {{{2, 0}, {2, 6}}, {{1, 0}, {3, 0}}, {{1, 6}, {3, 6}}}},
        {'L', {{{0, 0}, {0, 6}, {4, 6}}}},
        {'M', {{{0, 6}, {0, 0}, {2, 3}, {4, 0}, {4, 6}}}},
        {'N', {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
        {'O', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
        {'R', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}}},
        {'S', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'T', {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
        {'Y', {{{0, 0}, {2, 3}, {4, 0}}, {{2, 3}, {2, 6}}}},
        {'Z', {{{0, 0}, {4, 0}, {0, 6}, {4, 6}}}},
    };
    return glyphs;
}

}  // namespace

// Spaces count as full 4-unit cells, the same advance TextStrokes uses. For example, "HI" with gap
// 1 and unit 10 gives (2*4 + 1*1)*10 = 90. The early return keeps text.size() - 1 from wrapping
// round on empty text.
float TextWidth(const std::string& text, const TextStyle& style) {
    if (text.empty()) return 0;
    return (float(text.size()) * 4 + float(text.size() - 1) * style.gap) * style.unit;
}

Strokes TextStrokes(const std::string& text, Vec origin, const TextStyle& style) {
    Strokes strokes;
    float x = origin.x;
    for (char ch : text) {
        // A space draws nothing but still moves x on by one letter cell.
        if (ch != ' ') {
            const auto found = Glyphs().find(ch);
            // Any character without a glyph, lowercase letters included, stops the whole text with
            // a logic_error.
            if (found == Glyphs().end()) throw std::logic_error(std::string("no glyph for ") + ch);
            for (const Line& line : found->second) {
                Line placed;
                for (Vec v : line) placed.push_back({x + v.x * style.unit, origin.y + v.y * style.unit});
                strokes.Add(RoundCorners(placed, style.unit * 0.8f), style.radius);
            }
        }
        // Each character advances 4 + gap units, so the right edge of the last letter lands at
        // origin.x + TextWidth(text, style).
        x += (4 + style.gap) * style.unit;
    }
    return strokes;
}

}  // namespace demo
