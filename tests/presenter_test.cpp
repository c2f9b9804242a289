// The presenter's frame against a plain full conversion after random page
// and palette changes, and the changed area it reports against the bytes
// that really changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "backend/presenter.h"

namespace {

using backend::Presenter;
using backend::VisiblePage;

// A display as the DirectDraw stand-in keeps one: two pages that swap on a
// flip, rows wider than the picture, and a palette changed in place.
struct Display {
    Display(int width, int height, int pitch) : width(width), height(height), pitch(pitch) {
        for (auto& page : pages) page.assign(std::size_t(pitch) * height, 0);
    }
    VisiblePage Visible() { return {pages[front].data(), width, height, pitch, palette.data()}; }
    std::uint8_t& At(int x, int y) { return pages[front][std::size_t(y) * pitch + x]; }

    int width, height, pitch;
    std::vector<std::uint8_t> pages[2];
    int front = 0;
    std::vector<PALETTEENTRY> palette = std::vector<PALETTEENTRY>(256);
};

std::vector<std::uint32_t> FullConversion(const VisiblePage& page) {
    std::vector<std::uint32_t> frame(std::size_t(page.width) * page.height);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            const PALETTEENTRY& e = page.palette[page.pixels[std::size_t(y) * page.pitch + x]];
            frame[std::size_t(y) * page.width + x] = (std::uint32_t(e.peRed) << 16) | (e.peGreen << 8) | e.peBlue;
        }
    return frame;
}

// The smallest rectangle holding every byte where the two pages differ.
TRect DifferingBox(const std::vector<std::uint8_t>& before, const VisiblePage& now) {
    TRect box{now.width, now.height, 0, 0};
    for (int y = 0; y < now.height; ++y)
        for (int x = 0; x < now.width; ++x) {
            const std::size_t i = std::size_t(y) * now.pitch + x;
            if (before[i] == now.pixels[i]) continue;
            box.Left = std::min(box.Left, x);
            box.Right = std::max(box.Right, x + 1);
            box.Top = std::min(box.Top, y);
            box.Bottom = std::max(box.Bottom, y + 1);
        }
    return box.Empty() ? TRect{} : box;
}

// The one rectangle that holds every rectangle a present gave.
TRect Union(const std::vector<TRect>& rects) {
    TRect all;
    for (const TRect& r : rects) all.Add(r);
    return all;
}

std::vector<std::uint32_t> FrameOf(const Presenter& p) {
    return {p.Frame(), p.Frame() + std::size_t(p.Pitch()) * p.Height()};
}

void RandomPalette(Display& d, std::mt19937& rng) {
    for (auto& e : d.palette)
        e = {std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()), 0};
}

TEST(PresenterTest, RandomChangesMatchAFullConversionAndReportOnlyWhatChanged) {
    enum Step { FillRect, Pixel, Flip, PaletteEntry, FlagsOnly, Black, Nothing, StepCount };
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        Display d(61, 37, 64);  // odd sizes catch the word-at-a-time edges
        for (auto& page : d.pages)
            for (auto& b : page) b = std::uint8_t(rng() % 4);  // few colours: equal runs are common
        RandomPalette(d, rng);
        Presenter presenter;
        ASSERT_EQ(Union(presenter.Present(d.Visible())), (TRect{0, 0, d.width, d.height})) << "first present";
        // What each page showed when last presented, and whether its frame
        // still holds it (a palette change or black takes that away).
        std::vector<std::uint8_t> shown[2] = {d.pages[d.front], {}};
        bool held[2] = {true, false};
        int lastUse[2] = {1, 0}, clock = 1;
        bool black = false;

        for (int i = 0; i < 400; ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step step = Step(rng() % StepCount);
            VisiblePage page = d.Visible();
            switch (step) {
            case FillRect: {
                const int x = int(rng() % d.width), y = int(rng() % d.height);
                const int w = 1 + int(rng() % (d.width - x)), h = 1 + int(rng() % (d.height - y));
                const std::uint8_t c = std::uint8_t(rng() % 4);
                for (int r = y; r < y + h; ++r)
                    for (int col = x; col < x + w; ++col) d.At(col, r) = c;
                break;
            }
            case Pixel: d.At(int(rng() % d.width), int(rng() % d.height)) = std::uint8_t(rng()); break;
            case Flip:
                d.front ^= 1;
                page = d.Visible();
                break;
            case PaletteEntry: {
                PALETTEENTRY& e = d.palette[rng() % 4];
                e.peGreen = std::uint8_t(e.peGreen + 1);
                held[0] = held[1] = false;
                break;
            }
            case FlagsOnly: d.palette[rng() % 256].peFlags ^= 1; break;  // not a colour: nothing to redo
            case Black: page = {}; break;
            case Nothing: break;
            default: break;
            }

            const TRect change = Union(presenter.Present(page));
            if (step == Black) {
                // Black takes the frame shown least lately.
                const int lost = lastUse[0] <= lastUse[1] ? 0 : 1;
                // Within the frame it takes: nothing new when that frame was
                // black already, else everything.
                EXPECT_TRUE(change == TRect{} || change == (TRect{0, 0, d.width, d.height}));
                if (black) {
                    EXPECT_EQ(change, TRect{}) << "black twice changes nothing";
                }
                EXPECT_EQ(FrameOf(presenter), std::vector<std::uint32_t>(std::size_t(d.width) * d.height, 0));
                if (!black) held[lost] = false;
                if (!black) lastUse[lost] = ++clock;
                black = true;
                continue;
            }
            const int f = d.front;
            const TRect expected =
                held[f] ? DifferingBox(shown[f], page) : TRect{0, 0, d.width, d.height};
            EXPECT_EQ(change, expected) << "reported " << change.Left << "," << change.Top << "-" << change.Right
                                        << "," << change.Bottom;
            ASSERT_EQ(FrameOf(presenter), FullConversion(page));
            shown[f] = d.pages[f];
            held[f] = true;
            lastUse[f] = ++clock;
            black = false;
        }
    }
}

TEST(PresenterTest, PointerSizedChangeConvertsOnlyItsRows) {
    Display d(800, 600, 800);
    std::mt19937 rng(7);
    RandomPalette(d, rng);
    Presenter presenter;
    presenter.Present(d.Visible());
    // A 32 x 32 pointer moved by 5 pixels right and 3 down: the union of its
    // old and new place.
    for (int y = 100; y < 132; ++y)
        for (int x = 200; x < 232; ++x) d.At(x, y) = 9;
    EXPECT_EQ(Union(presenter.Present(d.Visible())), (TRect{200, 100, 232, 132}));
    for (int y = 100; y < 135; ++y)
        for (int x = 200; x < 237; ++x) d.At(x, y) = (x >= 205 && y >= 103) ? 9 : 0;
    EXPECT_EQ(presenter.Present(d.Visible()), (std::vector<TRect>{{200, 100, 237, 135}}));
    EXPECT_TRUE(presenter.Present(d.Visible()).empty()) << "a present with no change";
    EXPECT_EQ(FrameOf(presenter), FullConversion(d.Visible()));
}

TEST(PresenterTest, NewPageSizeAndBlackBeforeAnyPage) {
    Presenter presenter;
    EXPECT_TRUE(presenter.Present({}).empty()) << "the frame starts black";
    EXPECT_EQ(presenter.Width(), 800);
    EXPECT_EQ(presenter.Height(), 600);
    Display d(16, 8, 16);
    d.palette[0] = {10, 20, 30, 0};
    EXPECT_EQ(presenter.Present(d.Visible()), (std::vector<TRect>{{0, 0, 16, 8}}));
    EXPECT_EQ(presenter.Width(), 16);
    EXPECT_EQ(FrameOf(presenter), std::vector<std::uint32_t>(16 * 8, 0x0A141Eu));
}

}  // namespace
