// The window's mirror of the page: after any page, palette, flip or black
// screen, the rectangles it names hold every pixel whose colour differs from
// what the window showed, and it then holds the page's colours.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "backend/page_mirror.h"
#include "named_cases.h"

namespace {

using backend::PageMirror;
using backend::VisiblePage;

struct Page {
    Page(int width, int height, int pitch) : width(width), height(height), pitch(pitch), pixels(std::size_t(pitch) * height) {}
    VisiblePage Visible(const std::vector<PALETTEENTRY>& palette) {
        return {pixels.data(), width, height, pitch, palette.data()};
    }
    void Fill(int left, int top, int right, int bottom, std::uint8_t index) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) pixels[std::size_t(y) * pitch + x] = index;
    }
    int width, height, pitch;
    std::vector<std::uint8_t> pixels;
};

std::vector<PALETTEENTRY> Greys() {
    std::vector<PALETTEENTRY> palette(256);
    for (int i = 0; i < 256; ++i) palette[i] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(255 - i), 0};
    return palette;
}

// The colours the window would show of a page (black for none).
std::vector<std::uint32_t> Colours(const VisiblePage& page, int width, int height) {
    std::vector<std::uint32_t> out(std::size_t(width) * height, 0);
    if (!page.pixels) return out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[std::size_t(y) * width + x] = backend::FramePixel(page.palette[page.pixels[std::size_t(y) * page.pitch + x]]);
    return out;
}

std::vector<std::uint32_t> Mirrored(const PageMirror& mirror) {
    std::vector<std::uint32_t> out(std::size_t(mirror.Width()) * mirror.Height());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = mirror.Lookup()[mirror.Pixels()[i]];
    return out;
}

// Every pixel whose colour differs between `before` and `after` lies in one
// of `rects`, and the mirror now shows `after`.
void ExpectCovered(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after,
                   const std::vector<TRect>& rects, const PageMirror& mirror, int width) {
    ASSERT_LE(rects.size(), PageMirror::kMaxRects);
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (before[i] == after[i]) continue;
        const int x = int(i % width), y = int(i / width);
        bool covered = false;
        for (const TRect& r : rects) covered |= x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
        ASSERT_TRUE(covered) << "changed pixel " << x << "," << y << " is in no rectangle";
    }
    EXPECT_EQ(Mirrored(mirror), after);
}

TEST(PageMirror, FirstPageAndNothingNewAfterIt) {
    Page page(64, 48, 80);
    const auto palette = Greys();
    PageMirror mirror;
    EXPECT_EQ(mirror.Update(page.Visible(palette)), (std::vector<TRect>{{0, 0, 64, 48}}));
    EXPECT_TRUE(mirror.Update(page.Visible(palette)).empty()) << "nothing changed";
}

TEST(PageMirror, TwoPointersFarApartAreTwoSmallRectangles) {
    // A board move: the old pointer place restored, the new one drawn, far
    // apart; sending their bounding box would send most of the page.
    Page page(800, 600, 800);
    const auto palette = Greys();
    PageMirror mirror;
    mirror.Update(page.Visible(palette));
    page.Fill(10, 20, 42, 52, 7);
    page.Fill(700, 500, 732, 532, 9);
    EXPECT_EQ(mirror.Update(page.Visible(palette)),
              (std::vector<TRect>{{10, 20, 42, 52}, {700, 500, 732, 532}}));
}

TEST(PageMirror, OnlyTheDifferingSpanOfEachRowCounts) {
    Page page(100, 10, 100);
    const auto palette = Greys();
    PageMirror mirror;
    mirror.Update(page.Visible(palette));
    page.Fill(30, 2, 31, 3, 5);
    page.Fill(28, 3, 33, 4, 5);
    page.Fill(31, 4, 32, 5, 6);
    EXPECT_EQ(mirror.Update(page.Visible(palette)), (std::vector<TRect>{{28, 2, 33, 5}}));
}

TEST(PageMirror, PaletteChangeAndBlackAreTheWholePage) {
    Page page(40, 30, 40);
    page.Fill(0, 0, 40, 30, 3);
    auto palette = Greys();
    PageMirror mirror;
    mirror.Update(page.Visible(palette));
    palette[200].peRed = 1;  // an index the page does not use: its colours did not change
    EXPECT_EQ(mirror.Update(page.Visible(palette)), (std::vector<TRect>{{0, 0, 40, 30}}));
    EXPECT_EQ(mirror.Update(VisiblePage{}), (std::vector<TRect>{{0, 0, 40, 30}})) << "black at the last size";
    EXPECT_TRUE(mirror.Update(VisiblePage{}).empty()) << "black again is nothing new";
    EXPECT_EQ(Mirrored(mirror), std::vector<std::uint32_t>(40 * 30, 0));
    mirror.Forget();
    EXPECT_EQ(mirror.Update(VisiblePage{}), (std::vector<TRect>{{0, 0, 40, 30}}));
}

// Given with the area the display wrote to it: after a flip only that area,
// and what the mirror took from the other page since, is compared.
VisiblePage Named(Page& page, const std::vector<PALETTEENTRY>& palette, const TRect& changed) {
    VisiblePage visible = page.Visible(palette);
    visible.changeKnown = true;
    visible.changed = changed;
    return visible;
}

TEST(PageMirror, AFlipComparesWhatEitherPageChanged) {
    Page a(800, 600, 800), b(800, 600, 800);
    const auto palette = Greys();
    PageMirror mirror;
    mirror.Update(Named(a, palette, {0, 0, 800, 600}));
    b.Fill(100, 100, 132, 132, 5);  // b's pointer
    EXPECT_EQ(mirror.Update(Named(b, palette, {0, 0, 800, 600})), (std::vector<TRect>{{100, 100, 132, 132}}));
    // Back on a, whose pointer moved: its own change, and b's pointer taken
    // away though a never named that area.
    a.Fill(200, 300, 232, 332, 5);
    EXPECT_EQ(mirror.Update(Named(a, palette, {200, 300, 232, 332})),
              (std::vector<TRect>{{100, 100, 132, 132}, {200, 300, 232, 332}}));
    // What the display does not name is taken as unchanged: that is what
    // saves comparing the whole page on every flip. Here a pixel beside
    // the named columns, and one below the named rows.
    b.Fill(90, 110, 91, 111, 9);
    b.Fill(150, 500, 151, 501, 9);
    EXPECT_EQ(mirror.Update(Named(b, palette, TRect{})),
              (std::vector<TRect>{{100, 100, 132, 132}, {200, 300, 232, 332}}));
    mirror.Forget();
    EXPECT_EQ(mirror.Update(Named(b, palette, TRect{})), (std::vector<TRect>{{0, 0, 800, 600}}));
    EXPECT_EQ(Mirrored(mirror), Colours(b.Visible(palette), 800, 600));
}

// The layout a canvas takes: bytes R, G, B, 255 in memory; black is opaque.
TEST(PageMirror, CanvasLayoutHoldsOpaqueBytesInColourOrder) {
    Page page(64, 48, 64);
    for (int i = 0; i < 64 * 48; ++i) page.pixels[i] = std::uint8_t(i * 7);
    const auto palette = Greys();
    PageMirror canvas(backend::PixelLayout::Rgba);
    EXPECT_EQ(canvas.Update(VisiblePage{}), (std::vector<TRect>{{0, 0, 800, 600}}));
    EXPECT_EQ(canvas.Lookup()[0], 0xFF000000u) << "black before any page is opaque";
    canvas.Update(page.Visible(palette));
    for (int i = 0; i < 256; ++i) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &canvas.Lookup()[i], 4);
        ASSERT_EQ(bytes[0], palette[i].peRed) << i;
        ASSERT_EQ(bytes[1], palette[i].peGreen) << i;
        ASSERT_EQ(bytes[2], palette[i].peBlue) << i;
        ASSERT_EQ(bytes[3], 255) << i;
    }
    EXPECT_EQ(canvas.Update(VisiblePage{}), (std::vector<TRect>{{0, 0, 64, 48}}));
    EXPECT_TRUE(canvas.Update(VisiblePage{}).empty()) << "opaque black again is nothing new";
}

// Two pages of a flip chain drawn on at random, flipped, recoloured and
// given back: after each present the mirror names every pixel the window
// must change, whichever page was on show before. A display that names the
// area it wrote to each page since that page was last given (as the
// DirectDraw stand-in does) gets the same answers as one that names none.
struct RandomSession {
    const char* name;
    bool changeNamed;
};
using ::PrintTo;

class PageMirrorRandom : public testing::TestWithParam<RandomSession> {};

TEST_P(PageMirrorRandom, FlipsPalettesAndDrawingAreAlwaysCovered) {
    std::mt19937 random(7);
    const int w = 120, h = 90;
    Page pages[2] = {Page(w, h, 128), Page(w, h, 128)};
    TRect written[2] = {{0, 0, w, h}, {0, 0, w, h}};  // since each page was last given
    auto palette = Greys();
    const auto give = [&](int index) {
        VisiblePage page = pages[index].Visible(palette);
        page.changeKnown = GetParam().changeNamed;
        page.changed = written[index];
        written[index] = {};
        return page;
    };
    PageMirror mirror;
    mirror.Update(VisiblePage{});
    mirror.Update(give(0));  // size taken
    std::vector<std::uint32_t> shown = Colours(pages[0].Visible(palette), w, h);
    int front = 0;
    for (int step = 0; step < 2000; ++step) {
        const int action = int(random() % 10);
        if (action < 6) {
            const int target = int(random() % 2);
            const int x = int(random() % w), y = int(random() % h);
            const int right = std::min(w, x + int(random() % 40));
            const int bottom = std::min(h, y + int(random() % 40));
            pages[target].Fill(x, y, right, bottom, std::uint8_t(random() % 4));
            written[target].Add({x, y, right, bottom});
        } else if (action < 8) {
            front ^= 1;
        } else if (action == 8) {
            palette[random() % 4].peGreen ^= 0x40;
        }
        const VisiblePage page = action == 9 ? VisiblePage{} : give(front);
        const std::vector<TRect> rects = mirror.Update(page);
        const std::vector<std::uint32_t> now = Colours(page, w, h);
        ExpectCovered(shown, now, rects, mirror, w);
        if (testing::Test::HasFatalFailure()) FAIL() << "at step " << step;
        shown = now;
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, PageMirrorRandom,
                         testing::Values(RandomSession{"ChangeNamed", true}, RandomSession{"NoChangeNamed", false}),
                         CaseName());

}  // namespace
