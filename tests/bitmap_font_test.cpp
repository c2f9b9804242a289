// The bitmap font: glyph shapes as drawn, sizes, clipping, scaling and the
// 8- and 32-bit buffers it draws into.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "backend/bitmap_font.h"
#include "named_cases.h"

namespace {

using ::PrintTo;
namespace font = backend::bitmap_font;

// Draws `text` into a fresh 8-bit buffer just big enough and returns its rows
// as text art, '#' for a drawn pixel.
std::vector<std::string> Art(std::string_view text, int scale = 1) {
    const font::TextSize size = font::MeasureText(text, scale);
    std::vector<std::uint8_t> pixels(std::size_t(size.width) * size.height, 0);
    font::DrawText<std::uint8_t>(pixels, size.width, size.height, size.width, 0, 0, text, 1, scale);
    std::vector<std::string> rows;
    for (int y = 0; y < size.height; ++y) {
        std::string row;
        for (int x = 0; x < size.width; ++x) row += pixels[std::size_t(y) * size.width + x] ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(BitmapFont, DrawsGlyphsWhereTheCellsAre) {
    // A capital sits on the baseline, a 'g' hangs below it, and the cells
    // follow one another with a column of space.
    const std::vector<std::string> expected = {
        ".###........",
        "#...#.......",
        "#...#..####.",
        "#####.#...#.",
        "#...#.#...#.",
        "#...#.#...#.",
        "#...#..####.",
        "..........#.",
        ".......###..",
        "............",
    };
    EXPECT_EQ(Art("Ag"), expected);
}

TEST(BitmapFont, EveryPrintableCharacterHasAGlyphOfItsOwn) {
    std::set<font::Glyph> seen;
    for (int code = 33; code <= 126; ++code) {
        const font::Glyph& glyph = font::GlyphOf(char(code));
        int lit = 0;
        for (std::uint8_t row : glyph) {
            EXPECT_EQ(row & ~0x1F, 0) << "glyph of '" << char(code) << "' is wider than five columns";
            lit += row != 0;
        }
        EXPECT_GT(lit, 0) << "glyph of '" << char(code) << "' is empty";
        EXPECT_TRUE(seen.insert(glyph).second) << "glyph of '" << char(code) << "' repeats another";
    }
    EXPECT_EQ(font::GlyphOf(' '), font::Glyph{});
    EXPECT_EQ(font::GlyphOf('\t'), font::GlyphOf('?'));
    EXPECT_EQ(font::GlyphOf(char(0x7F)), font::GlyphOf('?'));
    EXPECT_EQ(font::GlyphOf(char(0xC3)), font::GlyphOf('?'));
}

struct MeasureCase {
    const char* name;
    std::string text;
    int scale;
    font::TextSize size;
};

class BitmapFontMeasure : public testing::TestWithParam<MeasureCase> {};

TEST_P(BitmapFontMeasure, CoversWhatIsDrawn) {
    const MeasureCase& c = GetParam();
    EXPECT_EQ(font::MeasureText(c.text, c.scale), c.size);
    // Nothing is drawn outside the measured size.
    font::ForEachTextPixel(c.text, 0, 0, c.scale, [&](int x, int y) {
        ASSERT_TRUE(x >= 0 && y >= 0 && x < c.size.width && y < c.size.height) << x << "," << y;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BitmapFontMeasure,
    testing::Values(MeasureCase{"Empty", "", 1, {0, 0}}, MeasureCase{"OneLetter", "A", 1, {6, 10}},
                    MeasureCase{"LongestLineWins", "ab\nlonger\nc", 1, {36, 30}},
                    MeasureCase{"TrailingNewlineStartsALine", "ab\n", 1, {12, 20}},
                    MeasureCase{"Utf8CharacterIsOneCell", "caf\xC3\xA9", 1, {24, 10}},
                    MeasureCase{"ScaledTwice", "Hi\nx", 2, {24, 40}},
                    MeasureCase{"ScaledThrice", "Zentil", 3, {108, 30}}),
    CaseName());

TEST(BitmapFont, Utf8SequenceDrawsOneQuestionMark) {
    EXPECT_EQ(Art("\xC3\xA9"), Art("?"));
    EXPECT_EQ(Art("\xE2\x82\xAC!"), Art("?!"));
}

TEST(BitmapFont, ScaleMakesEachPixelASquare) {
    const std::vector<std::string> once = Art("Q@y");
    const std::vector<std::string> twice = Art("Q@y", 2);
    ASSERT_EQ(twice.size(), once.size() * 2);
    for (std::size_t y = 0; y < twice.size(); ++y)
        for (std::size_t x = 0; x < twice[y].size(); ++x)
            ASSERT_EQ(twice[y][x], once[y / 2][x / 2]) << x << "," << y;
}

// A buffer with a margin of guard pixels all round, so writes outside the
// drawn area show.
template <class Pixel>
struct Guarded {
    static constexpr int kMargin = 16;
    Guarded(int width, int height, int pitch)
        : width(width), height(height), pitch(pitch),
          store(std::size_t(pitch + 2 * kMargin) * (height + 2 * kMargin), Pixel(0xEE)) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) At(x, y) = 0;
    }
    Pixel& At(int x, int y) { return store[std::size_t(y + kMargin) * Stride() + x + kMargin]; }
    std::size_t Stride() const { return std::size_t(pitch + 2 * kMargin); }
    // The buffer as the font sees it: starts at (0, 0), rows Stride() apart.
    std::span<Pixel> Inner() {
        return std::span<Pixel>(&At(0, 0), (std::size_t(height) - 1) * Stride() + width);
    }
    int width, height, pitch;
    std::vector<Pixel> store;
};

TEST(BitmapFont, ClipsAtEveryEdge) {
    // Text hanging over each edge in turn: inside the buffer the pixels are
    // the unclipped drawing's, outside nothing is touched.
    const std::string text = "W#@\ngjy";
    const std::vector<std::string> art = Art(text);
    const int textWidth = int(art[0].size());
    const int textHeight = int(art.size());
    for (const auto& [left, top] : {std::pair{-7, 3}, {5, -4}, {14, 2}, {3, 12}, {-20, -15}, {30, 30}}) {
        Guarded<std::uint8_t> buffer(24, 18, 24);
        font::DrawText<std::uint8_t>(buffer.Inner(), buffer.width, buffer.height, std::ptrdiff_t(buffer.Stride()),
                                     left, top, text, 7);
        for (int y = -Guarded<std::uint8_t>::kMargin; y < buffer.height + Guarded<std::uint8_t>::kMargin; ++y)
            for (int x = -Guarded<std::uint8_t>::kMargin; x < buffer.width + Guarded<std::uint8_t>::kMargin; ++x) {
                const bool inside = x >= 0 && y >= 0 && x < buffer.width && y < buffer.height;
                const int tx = x - left, ty = y - top;
                const bool lit = tx >= 0 && ty >= 0 && tx < textWidth && ty < textHeight && art[ty][tx] == '#';
                const std::uint8_t expected = !inside ? 0xEE : lit ? 7 : 0;
                ASSERT_EQ(buffer.At(x, y), expected) << "text at " << left << "," << top << " pixel " << x << "," << y;
            }
    }
}

TEST(BitmapFont, DrawsInto32BitRowsWithPadding) {
    // Rows longer than the picture (as window surfaces have them): the padding
    // stays as it was, the colour lands whole.
    const int width = 20, height = 12, pitch = 32;
    std::vector<std::uint32_t> pixels(std::size_t(pitch) * height, 0xDEADBEEF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[std::size_t(y) * pitch + x] = 0;
    font::DrawText<std::uint32_t>(pixels, width, height, pitch, 1, 1, "OK!", 0x00FF8040u);
    const std::vector<std::string> art = Art("OK!");
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < pitch; ++x) {
            const std::uint32_t got = pixels[std::size_t(y) * pitch + x];
            if (x >= width) {
                ASSERT_EQ(got, 0xDEADBEEFu) << x << "," << y;
                continue;
            }
            const int tx = x - 1, ty = y - 1;
            const bool lit = tx >= 0 && ty >= 0 && ty < int(art.size()) && tx < int(art[0].size()) && art[ty][tx] == '#';
            ASSERT_EQ(got, lit ? 0x00FF8040u : 0u) << x << "," << y;
        }
}

TEST(BitmapFont, ShortSpanIsNeverOverrun) {
    // A span that ends before width x height says it should: drawing stops at
    // its end.
    std::vector<std::uint8_t> store(200, 0);
    font::DrawText<std::uint8_t>(std::span(store).first(100), 20, 20, 20, 0, 0, "MMM\nMMM\nMMM", 1);
    for (std::size_t i = 100; i < store.size(); ++i) ASSERT_EQ(store[i], 0) << i;
    int lit = 0;
    for (std::size_t i = 0; i < 100; ++i) lit += store[i];
    EXPECT_GT(lit, 0);
}

}  // namespace
