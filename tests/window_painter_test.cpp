// The desktop windows' painter, which SDL's window surface and the Win32
// window share: a first present paints everything with black bars, a change
// paints only the window rectangle that shows it, a present with nothing new
// paints nothing, and a page of a size the viewport was not placed for waits.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "backend/window_painter.h"

namespace {

using namespace backend;

constexpr Extent kPage{80, 60};
constexpr Extent kWindow{200, 120};  // twice the page, 20-column bars each side
const std::vector<PixelRect> kEverything{{0, 0, 200, 120}};

struct Fixture {
    Fixture() {
        for (int i = 0; i < 256; ++i) palette[i] = {std::uint8_t(i), 0, 0, 0};
        pixels.assign(std::size_t(kPage.width) * kPage.height, 1);
        picture.assign(std::size_t(kWindow.width) * kWindow.height, kUntouched);
    }
    VisiblePage Page(TRect changed, bool known = true) const {
        VisiblePage page{pixels.data(), kPage.width, kPage.height, kPage.width, palette.data()};
        page.changeKnown = known;
        page.changed = changed;
        return page;
    }
    std::vector<PixelRect> Present(WindowPainter& painter, bool everything = false) {
        if (!painter.Prepare(view, everything)) return {};
        return painter.Paint({picture.data(), kWindow.width, kWindow});
    }
    std::uint32_t At(int x, int y) const { return picture[std::size_t(y) * kWindow.width + x]; }

    static constexpr std::uint32_t kUntouched = 0xDEADBEEF;
    const Viewport view = FitPage(kWindow, kWindow, kPage);
    std::array<PALETTEENTRY, 256> palette{};
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint32_t> picture;
};

TEST(WindowPainter, PaintsEverythingFirstThenOnlyWhatChanged) {
    Fixture f;
    WindowPainter painter;
    painter.Show(f.Page({}, false));
    EXPECT_EQ(f.Present(painter), kEverything);
    EXPECT_EQ(f.At(0, 0), 0u);            // a bar
    EXPECT_EQ(f.At(20, 0), 0x010000u);    // the page's colour 1 through the lookup
    EXPECT_EQ(f.At(179, 119), 0x010000u);
    EXPECT_EQ(f.At(199, 119), 0u);

    // Nothing new: nothing painted, the picture left alone.
    std::fill(f.picture.begin(), f.picture.end(), Fixture::kUntouched);
    EXPECT_TRUE(f.Present(painter).empty());
    painter.Show(f.Page({}));
    EXPECT_TRUE(f.Present(painter).empty());

    // One changed page pixel is a 2 x 2 window rectangle past the bar.
    f.pixels[std::size_t(5) * kPage.width + 10] = 2;
    painter.Show(f.Page({10, 5, 11, 6}));
    EXPECT_EQ(f.Present(painter), (std::vector<PixelRect>{{40, 10, 2, 2}}));
    EXPECT_EQ(f.At(40, 10), 0x020000u);
    EXPECT_EQ(f.At(41, 11), 0x020000u);
    EXPECT_EQ(f.At(42, 10), Fixture::kUntouched);

    // A box laid over the page: the whole page again.
    painter.Forget();
    painter.Show(f.Page({}));
    EXPECT_EQ(f.Present(painter), (std::vector<PixelRect>{{20, 0, 160, 120}}));
}

TEST(WindowPainter, APageOfAnotherSizeWaitsForAViewportPlacedForIt) {
    Fixture f;
    WindowPainter painter;
    painter.Show(f.Page({}, false));
    f.Present(painter);
    std::vector<std::uint8_t> larger(100 * 75, 3);
    VisiblePage page{larger.data(), 100, 75, 100, f.palette.data()};
    painter.Show(page);
    EXPECT_TRUE(f.Present(painter).empty());
    EXPECT_EQ(f.At(20, 0), 0x010000u);  // the old picture stays
    // Placed anew, everything is painted, though the page has not changed since.
    const Viewport placed = FitPage(kWindow, kWindow, {100, 75});
    ASSERT_TRUE(painter.Prepare(placed, false));
    EXPECT_EQ(painter.Paint({f.picture.data(), kWindow.width, kWindow}), kEverything);
    EXPECT_EQ(f.At(100, 60), 0x030000u);
}

}  // namespace
