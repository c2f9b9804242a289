// The window's mirror of the page: after any page, palette, flip or black
// screen, the rectangles it names hold every pixel whose colour differs from
// what the window showed, and it then holds the page's colours.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "backend/page_mirror.h"

namespace {

using backend::FrameChange;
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
            out[std::size_t(y) * width + x] = backend::Presenter::Pixel(page.palette[page.pixels[std::size_t(y) * page.pitch + x]]);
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
                   const std::vector<FrameChange>& rects, const PageMirror& mirror, int width) {
    ASSERT_LE(rects.size(), PageMirror::kMaxRects);
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (before[i] == after[i]) continue;
        const int x = int(i % width), y = int(i / width);
        bool covered = false;
        for (const FrameChange& r : rects) covered |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        ASSERT_TRUE(covered) << "changed pixel " << x << "," << y << " is in no rectangle";
    }
    EXPECT_EQ(Mirrored(mirror), after);
}

TEST(PageMirror, FirstPageAndNothingNewAfterIt) {
    Page page(64, 48, 80);
    const auto palette = Greys();
    PageMirror mirror;
    EXPECT_EQ(mirror.Update(page.Visible(palette)), (std::vector<FrameChange>{{0, 0, 64, 48}}));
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
              (std::vector<FrameChange>{{10, 20, 42, 52}, {700, 500, 732, 532}}));
}

TEST(PageMirror, OnlyTheDifferingSpanOfEachRowCounts) {
    Page page(100, 10, 100);
    const auto palette = Greys();
    PageMirror mirror;
    mirror.Update(page.Visible(palette));
    page.Fill(30, 2, 31, 3, 5);
    page.Fill(28, 3, 33, 4, 5);
    page.Fill(31, 4, 32, 5, 6);
    EXPECT_EQ(mirror.Update(page.Visible(palette)), (std::vector<FrameChange>{{28, 2, 33, 5}}));
}

TEST(PageMirror, PaletteChangeAndBlackAreTheWholePage) {
    Page page(40, 30, 40);
    page.Fill(0, 0, 40, 30, 3);
    auto palette = Greys();
    PageMirror mirror;
    mirror.Update(page.Visible(palette));
    palette[200].peRed = 1;  // an index the page does not use: its colours did not change
    EXPECT_EQ(mirror.Update(page.Visible(palette)), (std::vector<FrameChange>{{0, 0, 40, 30}}));
    EXPECT_EQ(mirror.Update(VisiblePage{}), (std::vector<FrameChange>{{0, 0, 40, 30}})) << "black at the last size";
    EXPECT_TRUE(mirror.Update(VisiblePage{}).empty()) << "black again is nothing new";
    EXPECT_EQ(Mirrored(mirror), std::vector<std::uint32_t>(40 * 30, 0));
    mirror.Forget();
    EXPECT_EQ(mirror.Update(VisiblePage{}), (std::vector<FrameChange>{{0, 0, 40, 30}}));
}

TEST(PageMirror, RandomFlipsPalettesAndDrawingAreAlwaysCovered) {
    // Two pages of a flip chain drawn on at random, flipped, recoloured and
    // given back: after each present the mirror names every pixel the window
    // must change, whichever page was on show before.
    std::mt19937 random(7);
    const int w = 120, h = 90;
    Page pages[2] = {Page(w, h, 128), Page(w, h, 128)};
    auto palette = Greys();
    PageMirror mirror;
    std::vector<std::uint32_t> shown(std::size_t(w) * h, 0);
    mirror.Update(VisiblePage{});
    mirror.Update(pages[0].Visible(palette));  // size taken
    shown = Colours(pages[0].Visible(palette), w, h);
    int front = 0;
    for (int step = 0; step < 400; ++step) {
        const int action = int(random() % 10);
        VisiblePage page = pages[front].Visible(palette);
        if (action < 6) {
            Page& target = pages[random() % 2];
            const int x = int(random() % w), y = int(random() % h);
            target.Fill(x, y, std::min(w, x + int(random() % 40)), std::min(h, y + int(random() % 40)),
                        std::uint8_t(random() % 4));
            page = pages[front].Visible(palette);
        } else if (action < 8) {
            front ^= 1;
            page = pages[front].Visible(palette);
        } else if (action == 8) {
            palette[random() % 4].peGreen ^= 0x40;
            page = pages[front].Visible(palette);
        } else {
            page = VisiblePage{};
        }
        const std::vector<FrameChange> rects = mirror.Update(page);
        const std::vector<std::uint32_t> now = Colours(page, w, h);
        ExpectCovered(shown, now, rects, mirror, w);
        if (testing::Test::HasFatalFailure()) FAIL() << "at step " << step;
        shown = now;
    }
}

}  // namespace
