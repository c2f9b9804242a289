// The page rectangle in real window sizes and the mouse mapping through it:
// every page pixel survives the trip to the window and back, and points in
// the black bars clamp to the page edge.
#include <gtest/gtest.h>

#include "backend/viewport.h"
#include "named_cases.h"

namespace {

using ::PrintTo;
using backend::Extent;
using backend::FitPage;
using backend::PageToWindow;
using backend::PixelRect;
using backend::Viewport;
using backend::WindowToPage;

constexpr Extent kPage{800, 600};
constexpr backend::PageScale Fit = backend::PageScale::Fit;
constexpr backend::PageScale Integer = backend::PageScale::Integer;

struct WindowCase {
    const char* name;
    Extent window;
    Extent drawable;
    PixelRect page;       // expected, in drawable pixels
    TPoint topLeft;        // expected window pixel of page pixel (0, 0)
    TPoint bottomRight;    // expected window pixel of page pixel (799, 599)
    backend::PageScale scale;
};

// Hand-worked: 1280 x 1024 scales by 1.6 to 1280 x 960 with 32-row bars;
// 1920 x 1080 by 1.8 to 1440 x 1080 with 240-column bars; the HiDPI window
// of 1280 x 720 units is drawn with 2560 x 1440 pixels, where the page takes
// 1920 x 1440 from column 320 (1.2 window units a page pixel).
const WindowCase kCases[] = {
    {"exact", {800, 600}, {800, 600}, {0, 0, 800, 600}, {0, 0}, {799, 599}, Fit},
    {"letterbox", {1280, 1024}, {1280, 1024}, {0, 32, 1280, 960}, {0, 32}, {1279, 991}, Fit},
    {"pillarbox", {1920, 1080}, {1920, 1080}, {240, 0, 1440, 1080}, {240, 0}, {1679, 1079}, Fit},
    {"integer2x", {1600, 1200}, {1600, 1200}, {0, 0, 1600, 1200}, {1, 1}, {1599, 1199}, Fit},
    {"hidpi", {1280, 720}, {2560, 1440}, {320, 0, 1920, 1440}, {160, 0}, {1119, 719}, Fit},
    // The largest whole factor, centred: 1 in 1280 x 1024 and 1920 x 1080,
    // 2 in 2560 x 1440 (3 would be too tall).
    {"integerLetterbox", {1280, 1024}, {1280, 1024}, {240, 212, 800, 600}, {240, 212}, {1039, 811}, Integer},
    {"integerPillarbox", {1920, 1080}, {1920, 1080}, {560, 240, 800, 600}, {560, 240}, {1359, 839}, Integer},
    {"integerTwice", {2560, 1440}, {2560, 1440}, {480, 120, 1600, 1200}, {481, 121}, {2079, 1319}, Integer},
    {"integerExact2x", {1600, 1200}, {1600, 1200}, {0, 0, 1600, 1200}, {1, 1}, {1599, 1199}, Integer},
};

class ViewportTest : public ::testing::TestWithParam<WindowCase> {
protected:
    Viewport v = FitPage(GetParam().window, GetParam().drawable, kPage, GetParam().scale);
    // The page's edges in window units (first and last window pixel whose
    // centre lies on the page).
    TPoint first = PageToWindow(v, 0, 0);
    TPoint last = PageToWindow(v, kPage.width - 1, kPage.height - 1);
};

TEST_P(ViewportTest, PageRectangleIsCentredWithItsAspect) {
    EXPECT_EQ(v.page, GetParam().page);
}

TEST_P(ViewportTest, CornersMapToTheExpectedWindowPixels) {
    EXPECT_EQ(first, GetParam().topLeft);
    EXPECT_EQ(last, GetParam().bottomRight);
    const TPoint centre = WindowToPage(v, (first.X + last.X) / 2, (first.Y + last.Y) / 2);
    EXPECT_NEAR(centre.X, kPage.width / 2, 1);
    EXPECT_NEAR(centre.Y, kPage.height / 2, 1);
}

TEST_P(ViewportTest, EveryPagePixelRoundTrips) {
    // Each axis is mapped on its own, so sweeping a row and a column
    // covers every pixel of the page.
    for (int x = 0; x < kPage.width; ++x) {
        const TPoint w = PageToWindow(v, x, kPage.height / 2);
        ASSERT_EQ(WindowToPage(v, w.X, w.Y), (TPoint{x, kPage.height / 2})) << "page column " << x;
    }
    for (int y = 0; y < kPage.height; ++y) {
        const TPoint w = PageToWindow(v, kPage.width / 2, y);
        ASSERT_EQ(WindowToPage(v, w.X, w.Y), (TPoint{kPage.width / 2, y})) << "page row " << y;
    }
}

TEST_P(ViewportTest, WindowPixelsMapInOrderOntoThePage) {
    // Moving the mouse right never moves the page point left, and no page
    // column is skipped.
    TPoint before = WindowToPage(v, 0, 0);
    for (int x = 1; x < v.window.width; ++x) {
        const TPoint p = WindowToPage(v, x, 0);
        ASSERT_GE(p.X, before.X) << "window column " << x;
        ASSERT_LE(p.X, before.X + 1) << "window column " << x;
        before = p;
    }
    EXPECT_EQ(before.X, kPage.width - 1);
}

TEST_P(ViewportTest, BarsAndOutsidePointsClampToThePageEdge) {
    const int midX = (first.X + last.X) / 2, midY = (first.Y + last.Y) / 2;
    const int midPageX = WindowToPage(v, midX, midY).X, midPageY = WindowToPage(v, midX, midY).Y;
    const struct {
        TPoint window;
        TPoint page;
    } points[] = {
        {{0, midY}, {0, midPageY}},                                  // left window edge
        {{first.X - 1, midY}, {0, midPageY}},                        // bar column next to the page
        {{v.window.width - 1, midY}, {kPage.width - 1, midPageY}},   // right window edge
        {{last.X + 1, midY}, {kPage.width - 1, midPageY}},
        {{midX, 0}, {midPageX, 0}},                                  // top window edge
        {{midX, first.Y - 1}, {midPageX, 0}},
        {{midX, v.window.height - 1}, {midPageX, kPage.height - 1}}, // bottom window edge
        {{midX, last.Y + 1}, {midPageX, kPage.height - 1}},
        {{-50, -50}, {0, 0}},                                        // outside the window
        {{v.window.width + 50, v.window.height + 50}, {kPage.width - 1, kPage.height - 1}},
    };
    for (const auto& p : points)
        EXPECT_EQ(WindowToPage(v, p.window.X, p.window.Y), p.page)
            << "window point " << p.window.X << "," << p.window.Y;
    // Page points beyond the page are taken as its edge.
    EXPECT_EQ(PageToWindow(v, -10, -10), first);
    EXPECT_EQ(PageToWindow(v, kPage.width + 10, kPage.height + 10), last);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ViewportTest, ::testing::ValuesIn(kCases), CaseName());

TEST(ViewportInteger, NoWholeFactorFitsAsLargeAsItCan) {
    // A window smaller than the page has no whole factor: the page shrinks
    // to fit, aspect kept, as it would without the option.
    for (const Extent window : {Extent{640, 480}, Extent{400, 500}, Extent{799, 2000}})
        EXPECT_EQ(FitPage(window, window, kPage, Integer).page, FitPage(window, window, kPage, Fit).page)
            << window.width << "x" << window.height;
}

TEST(ViewportDegenerate, EmptySizesNeverDivideByZero) {
    const Viewport v = FitPage({0, 0}, {0, -3}, {0, 0});
    EXPECT_EQ(v.page, (PixelRect{0, 0, 1, 1}));
    EXPECT_EQ(WindowToPage(v, 5, 5), (TPoint{0, 0}));
    EXPECT_EQ(PageToWindow(v, 5, 5), (TPoint{0, 0}));
}

}  // namespace
