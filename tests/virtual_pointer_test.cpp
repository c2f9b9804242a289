// The virtual pointer the browser page keeps: relative motion scaled from
// window units to page pixels with nothing lost to rounding, clamped to the
// page, and put anywhere by a warp.
#include <gtest/gtest.h>

#include <vector>

#include "backend/virtual_pointer.h"
#include "named_cases.h"

namespace {

using backend::Extent;
using backend::FitPage;
using backend::VirtualPointer;

struct MotionCase {
    const char* name;
    Extent window;
    Extent drawable;
    TPoint start;                    // warped to first
    std::vector<TPoint> moves;       // relative motions, in window units
    TPoint expected;
};

using ::PrintTo;

const MotionCase kMotions[] = {
    {"OneToOne", {800, 600}, {800, 600}, {400, 300}, {{5, -7}, {1, 1}}, {406, 294}},
    // Two window units to a page pixel, from the middle of pixel 400: halves
    // add up instead of vanishing.
    {"TwiceTheSize", {1600, 1200}, {1600, 1200}, {400, 300}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, {403, 303}},
    {"TwiceTheSizeBackwards", {1600, 1200}, {1600, 1200}, {400, 300}, {{-1, 0}, {-1, 0}, {-1, 0}}, {399, 300}},
    // 1280 x 720 units drawn with 2560 x 1440 pixels: the page takes 1920 x
    // 1440 of them, 1.2 window units a page pixel; six units are five pixels.
    {"HiDpi", {1280, 720}, {2560, 1440}, {10, 10}, {{3, 3}, {3, 3}}, {15, 15}},
    // Half a window unit a page pixel: each unit moves two.
    {"HalfTheSize", {400, 300}, {400, 300}, {100, 100}, {{3, -2}}, {106, 96}},
    {"StopsAtTheLeftAndTop", {800, 600}, {800, 600}, {5, 5}, {{-50, -50}}, {0, 0}},
    {"StopsAtTheRightAndBottom", {800, 600}, {800, 600}, {795, 595}, {{50, 50}}, {799, 599}},
    // Pressed against an edge, the pointer comes back from the edge at once.
    {"LeavesTheEdgeAtOnce", {800, 600}, {800, 600}, {5, 5}, {{-50, 0}, {3, 0}}, {3, 5}},
    {"HugeMotion", {800, 600}, {800, 600}, {400, 300}, {{2000000000, -2000000000}}, {799, 0}},
};

class VirtualPointerMotion : public testing::TestWithParam<MotionCase> {};

TEST_P(VirtualPointerMotion, EndsWhereTheMouseWent) {
    const MotionCase& c = GetParam();
    VirtualPointer pointer;
    pointer.SetView(FitPage(c.window, c.drawable, {800, 600}));
    pointer.Warp(c.start.X, c.start.Y);
    TPoint at = pointer.Position();
    for (const TPoint& m : c.moves) at = pointer.MoveBy(m.X, m.Y);
    EXPECT_EQ(at, c.expected);
    EXPECT_EQ(pointer.Position(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, VirtualPointerMotion, testing::ValuesIn(kMotions), CaseName());

TEST(VirtualPointer, WarpsAreClampedToThePage) {
    VirtualPointer pointer;
    pointer.Warp(-5, 900);
    EXPECT_EQ(pointer.Position(), (TPoint{0, 599}));
    pointer.Warp(2147483647, -2147483647 - 1);
    EXPECT_EQ(pointer.Position(), (TPoint{799, 0}));
}

TEST(VirtualPointer, AnAbsoluteMoveTakesItBackToTheRealPointer) {
    VirtualPointer pointer;
    pointer.SetView(FitPage({1600, 1200}, {1600, 1200}, {800, 600}));
    pointer.Warp(200, 30);
    EXPECT_EQ(pointer.MoveTo(1201, 1001), (TPoint{600, 500}));
    EXPECT_EQ(pointer.Position(), (TPoint{600, 500}));
    // Relative motion goes on from there.
    EXPECT_EQ(pointer.MoveBy(4, 0), (TPoint{602, 500}));
}

TEST(VirtualPointer, KeepsItsPixelWhenTheWindowChanges) {
    VirtualPointer pointer;
    pointer.Warp(123, 456);
    pointer.SetView(FitPage({1000, 600}, {1000, 600}, {800, 600}));
    EXPECT_EQ(pointer.Position(), (TPoint{123, 456}));
    pointer.SetView(FitPage({3, 2}, {3, 2}, {800, 600}));
    EXPECT_EQ(pointer.Position(), (TPoint{123, 456}));
}

}  // namespace
