// The page scaled into a window buffer: each window pixel shows the page
// pixel the mouse mapping puts under it, drawing a part touches only the
// window rectangle that shows it, and bars stay as they were.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "backend/page_scaler.h"
#include "named_cases.h"

namespace {

using ::PrintTo;

using namespace backend;

// One window size and page size with the mode to scale by; the name labels each instance through
// CaseName.
struct ScaleCase {
    const char* name;
    Extent window;
    Extent page;
    PageScale scale;
};

// Window shapes against the 80 by 60 page: the same size, relatively taller (128 by 102),
// relatively wider (192 by 108), exactly twice, an Integer scale in a larger window, and a window
// smaller than the page on both axes.
const ScaleCase kCases[] = {
    {"Exact", {80, 60}, {80, 60}, PageScale::Fit},
    {"Letterbox", {128, 102}, {80, 60}, PageScale::Fit},
    {"Pillarbox", {192, 108}, {80, 60}, PageScale::Fit},
    {"Twice", {160, 120}, {80, 60}, PageScale::Fit},
    {"IntegerInLarger", {250, 130}, {80, 60}, PageScale::Integer},
    {"Shrunk", {50, 50}, {80, 60}, PageScale::Fit},
};

class PageScalerTest : public testing::TestWithParam<ScaleCase> {
protected:
    void SetUp() override {
        const ScaleCase& c = GetParam();
        viewport = FitPage(c.window, c.window, c.page, c.scale);
        scaler.Fit(viewport);
        // Each index gets its own colour. 0x010101 times i differs for every i below 256, and
        // adding 0x100000 keeps the colours distinct, so index 2 gives 0x120202. The largest,
        // 0x10FFFFFF, stays below kUntouched.
        for (int i = 0; i < 256; ++i) lookup[i] = 0x010101u * std::uint32_t(i) + 0x100000u;
        page.resize(std::size_t(c.page.width) * c.page.height);
        // Every pixel of the page different from its neighbours.
        for (std::size_t i = 0; i < page.size(); ++i) page[i] = std::uint8_t(i * 7 + i / c.page.width * 3);
        // Filled with the sentinel so that any pixel a draw writes, or fails to leave alone, can
        // be seen.
        target.assign(std::size_t(c.window.width) * c.window.height, kUntouched);
    }
    std::uint32_t At(int x, int y) const { return target[std::size_t(y) * GetParam().window.width + x]; }
    // The colour page pixel p takes through the lookup, which is the value a correct draw writes
    // there.
    std::uint32_t PageColour(TPoint p) const {
        return lookup[page[std::size_t(p.Y) * GetParam().page.width + p.X]];
    }

    static constexpr std::uint32_t kUntouched = 0xDEADBEEF;
    Viewport viewport;
    PageScaler scaler;
    std::array<std::uint32_t, 256> lookup{};
    std::vector<std::uint8_t> page;
    std::vector<std::uint32_t> target;
};

// Drawing the whole page must report the viewport's page rectangle. It must write each pixel
// inside that rectangle with the colour of the page pixel WindowToPage maps it to, and leave every
// bar pixel as the sentinel.
TEST_P(PageScalerTest, EveryWindowPixelShowsThePagePixelTheMouseFindsThere) {
    const ScaleCase& c = GetParam();
    const PixelRect drawn = scaler.Draw(page.data(), c.page.width, lookup, {0, 0, c.page.width, c.page.height},
                                        target.data(), c.window.width);
    EXPECT_EQ(drawn, viewport.page);
    for (int y = 0; y < c.window.height; ++y)
        for (int x = 0; x < c.window.width; ++x) {
            const bool onPage = x >= viewport.page.x && x < viewport.page.x + viewport.page.width &&
                                y >= viewport.page.y && y < viewport.page.y + viewport.page.height;
            if (!onPage)
                ASSERT_EQ(At(x, y), kUntouched) << "bar pixel " << x << "," << y;
            else
                ASSERT_EQ(At(x, y), PageColour(WindowToPage(viewport, x, y))) << "window pixel " << x << "," << y;
        }
}

// The parts are a corner pixel, an inner block, the far corner and a one-column strip of full
// height. For each, the reported rectangle must equal Cover, and a window pixel lies in it exactly
// when it maps into the part.
TEST_P(PageScalerTest, APartDrawsExactlyTheWindowPixelsThatShowIt) {
    const ScaleCase& c = GetParam();
    for (const TRect part : {TRect{0, 0, 1, 1}, TRect{13, 7, 45, 39},
                                   TRect{c.page.width - 3, c.page.height - 2, c.page.width, c.page.height},
                                   TRect{5, 5, 6, c.page.height}}) {
        // Reset between parts so that pixels written for an earlier part cannot pass as this
        // part's.
        std::fill(target.begin(), target.end(), kUntouched);
        const PixelRect drawn = scaler.Draw(page.data(), c.page.width, lookup, part, target.data(), c.window.width);
        EXPECT_EQ(drawn, scaler.Cover(part));
        for (int y = 0; y < c.window.height; ++y)
            for (int x = 0; x < c.window.width; ++x) {
                const bool inDrawn = x >= drawn.x && x < drawn.x + drawn.width && y >= drawn.y && y < drawn.y + drawn.height;
                const bool onPage = x >= viewport.page.x && x < viewport.page.x + viewport.page.width &&
                                    y >= viewport.page.y && y < viewport.page.y + viewport.page.height;
                const TPoint source = WindowToPage(viewport, x, y);
                const bool showsPart = onPage && source.X >= part.Left && source.X < part.Right &&
                                       source.Y >= part.Top && source.Y < part.Bottom;
                ASSERT_EQ(inDrawn, showsPart) << "window pixel " << x << "," << y << " for part " << part.Left << ","
                                              << part.Top;
                if (inDrawn) ASSERT_EQ(At(x, y), PageColour(source));
                else ASSERT_EQ(At(x, y), kUntouched);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, PageScalerTest, testing::ValuesIn(kCases), CaseName());

}  // namespace
