// A small bitmap font of our own for text drawn straight into pixel buffers
// (the fallback error box, labels in generated pictures): the printable ASCII
// characters, each a 5 x 9 glyph in a 6 x 10 cell, drawn at whole-number
// scales.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace backend::bitmap_font {

// One character cell: the glyph's 5 columns and a column of space, 7 rows
// above the baseline, 2 for descenders and a row of space.
inline constexpr int kCellWidth = 6;
inline constexpr int kCellHeight = 10;
inline constexpr int kGlyphRows = 9;

// Bit 4 of a row is the glyph's leftmost column, bit 0 its fifth.
using Glyph = std::array<std::uint8_t, kGlyphRows>;

// The glyph of a printable ASCII character (32..126); any other byte gets
// the glyph of '?'.
const Glyph& GlyphOf(char ch);

struct TextSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const TextSize&, const TextSize&) = default;
};

// The size `text` covers when drawn at `scale`: '\n' starts a new line, the
// width is the longest line's. Each UTF-8 character counts as one cell, as it
// is drawn. Empty text covers nothing.
TextSize MeasureText(std::string_view text, int scale = 1);

// Calls plot(x, y) for every pixel of `text` drawn with the top-left corner of
// its first cell at (left, top) and each glyph pixel a scale x scale square.
// Lines are kCellHeight * scale apart. A character outside printable ASCII
// is drawn as '?', once for a whole UTF-8 sequence. No clipping: plot gets
// every point, wherever it falls.
template <class Plot>
void ForEachTextPixel(std::string_view text, int left, int top, int scale, Plot&& plot);

// Draws `text` in `colour` into a buffer of width x height pixels whose rows
// start `pitch` pixels apart, clipped to the buffer (and to the span, should
// it end sooner). Pixel is the buffer's element: std::uint8_t for 8-bit
// pages, std::uint32_t for 32-bit ones.
template <class Pixel>
void DrawText(std::span<Pixel> pixels, int width, int height, std::ptrdiff_t pitch, int left, int top,
              std::string_view text, Pixel colour, int scale = 1) {
    ForEachTextPixel(text, left, top, scale, [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        const std::size_t at = std::size_t(y) * std::size_t(pitch) + std::size_t(x);
        if (at < pixels.size()) pixels[at] = colour;
    });
}

namespace detail {
// Whether `byte` continues a UTF-8 sequence (and so takes no cell of its own).
constexpr bool Continues(char byte) { return (std::uint8_t(byte) & 0xC0) == 0x80; }
}  // namespace detail

template <class Plot>
void ForEachTextPixel(std::string_view text, int left, int top, int scale, Plot&& plot) {
    int cellLeft = left;
    int cellTop = top;
    for (char ch : text) {
        if (ch == '\n') {
            cellLeft = left;
            cellTop += kCellHeight * scale;
            continue;
        }
        if (detail::Continues(ch)) continue;
        const Glyph& glyph = GlyphOf(ch);
        for (int row = 0; row < kGlyphRows; ++row)
            for (int column = 0; column < kCellWidth - 1; ++column)
                if (glyph[row] & (0x10 >> column))
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            plot(cellLeft + column * scale + dx, cellTop + row * scale + dy);
        cellLeft += kCellWidth * scale;
    }
}

}  // namespace backend::bitmap_font
