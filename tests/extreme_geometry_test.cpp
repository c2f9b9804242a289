// Layout numbers next to the ends of the 32-bit range, read from the layout
// file and clicked through the real form on the headless backend: the start
// click and the hit test take sizes, offsets and end points in 32-bit
// integers that wrap as the stored Right and Bottom do.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "named_cases.h"
#include "toy.h"

namespace {

using ::PrintTo;
using namespace toy;

// A rectangle as a layout line gives it.
struct FileRect {
    std::int32_t left, top, width, height;
};

// The toy layout with hair 1's first shape and place, or the start button,
// replaced.
std::string HairOneLine(const FileRect& a, TPoint posA) {
    const TRect b = ShapeB(1);
    std::ostringstream out;
    out << a.left << ' ' << a.top << ' ' << a.width << ' ' << a.height << ' ' << b.Left << ' ' << b.Top << ' '
        << b.Right - b.Left << ' ' << b.Bottom - b.Top << ' ' << PosToggled(1).X << ' ' << PosToggled(1).Y << ' '
        << posA.X << ' ' << posA.Y << ' ' << PosB(1).X << ' ' << PosB(1).Y << "\r\n";
    return out.str();
}
std::string ButtonLine(const FileRect& r, TPoint at) {
    std::ostringstream out;
    out << r.left << ' ' << r.top << ' ' << r.width << ' ' << r.height << ' ' << at.X << ' ' << at.Y << "\r\n";
    return out.str();
}
std::string LayoutWith(const std::string& hairOne, const std::string& button) {
    std::string text = "extremes\r\n" + hairOne;
    for (int i = 2; i <= 14; ++i) text += HairLine(i);
    return text + SignLine(Frame1Rect, FramePos) + SignLine(Frame2Rect, FramePos) + button;
}

// ---------------------------------------------------------------- start click

struct StartRow {
    const char* name;
    FileRect button;  // the third sign line's rectangle
    TPoint at;        // and page position
    // The pointer picture's centre lies 8 right and 5 down. Clicks travel as
    // 16-bit numbers, so the centre itself stays far from the range's ends.
    TPoint click;
    bool starts;
};

const StartRow kStartRows[] = {
    // Left + width wraps past the top of the range when stored; Wb is still 60.
    {"CutNearTheTopOfTheRangeAcross", {INT_MAX - 10, 40, 60, 30}, ButtonPos, {392, 410}, true},
    {"CutNearTheTopOfTheRangeDown", {0, INT_MAX - 5, 60, 30}, ButtonPos, {392, 410}, true},
    {"CutFromTheBottomOfTheRange", {INT_MIN, 40, 60, 30}, ButtonPos, {392, 410}, true},
    // PX + Wb wraps to a negative number, which no centre lies below.
    {"RightEdgeWrapsPastTheTop", {0, 40, INT_MAX - 100, 30}, ButtonPos, {392, 410}, false},
    {"BottomEdgeWrapsPastTheTop", {0, 40, 60, INT_MAX - 100}, ButtonPos, {392, 410}, false},
    // A button from the bottom of the range up to the page's left edge.
    {"ReachingLeftOfTheOrigin", {0, 40, INT_MAX, 30}, {INT_MIN, 400}, {-200, 410}, true},
    {"NegativeWidth", {0, 40, -60, 30}, ButtonPos, {392, 410}, false},
    {"NegativeHeight", {0, 40, 60, -30}, ButtonPos, {392, 410}, false},
    // PX + Wb = 999: the widest button, ending on the page.
    {"WidestButtonEndingOnThePage", {0, 40, INT_MAX, 30}, {INT_MIN + 1000, 400}, {392, 410}, true},
};

class StartClickAtExtremes : public testing::TestWithParam<StartRow> {};

TEST_P(StartClickAtExtremes, OpensTheBoardExactlyWhenTheWrappedCentreIsInside) {
    const StartRow& row = GetParam();
    for (TMouseButton button : {TMouseButton::mbLeft, TMouseButton::mbRight}) {
        SCOPED_TRACE(button == TMouseButton::mbLeft ? "left button" : "right button");
        Program run(100, 100, LayoutWith(HairLine(1), ButtonLine(row.button, row.at)));
        ASSERT_EQ(run.form().FSignPos[3], row.at) << "the layout was read";
        run.session->Move(10, 10);
        run.session->Down(button, row.click.X, row.click.Y);
        EXPECT_EQ(run.form().FInTitle, !row.starts);
        EXPECT_EQ(run.form().SignTimer->Enabled(), !row.starts);
        EXPECT_EQ(run.form().FBrkoSurface != nullptr, row.starts) << "the board pictures load with the board";
    }
}

INSTANTIATE_TEST_SUITE_P(Geometry, StartClickAtExtremes, testing::ValuesIn(kStartRows), CaseName());

// ---------------------------------------------------------------- hit test

struct HitRow {
    const char* name;
    FileRect shapeA;  // hair 1's first shape as the file gives it
    TPoint posA;      // and its place
    TPoint click;
    bool toggles;
};

// The sheet is black at columns 12..15, 22..25, ... of rows 0..29; the
// clicks lie away from every other hair, so only hair 1 can be hit.
const HitRow kHitRows[] = {
    // Right and Bottom wrap past the top of the range; the width and height
    // are still the file's, and the sheet point (13, 0) or (13, 15) is black.
    {"WidthWrapsPastTheTop", {13, 0, INT_MAX - 5, 30}, {100, 500}, {100, 500}, true},
    {"HeightWrapsPastTheTop", {13, 5, 8, INT_MAX}, {100, 500}, {100, 510}, true},
    // A negative size stored as a Right or Bottom that wrapped upwards: the
    // width or height is negative, so the hair is never examined, although
    // the point reached through a 33-bit offset would be black.
    {"NegativeWidthWrapsRightUpwards", {INT_MIN + 5, 0, -10, 30}, {INT_MIN + 82, 500}, {100, 500}, false},
    {"NegativeHeightWrapsBottomUpwards", {13, INT_MIN + 3, 8, -5}, {100, INT_MIN + 493}, {100, 500}, false},
    // X - PosA.X wraps from below the bottom of the range to 2^31 - 94, and
    // Left + dx comes back to the black sheet column 23.
    {"OffsetWrapsPastTheBottom", {INT_MIN + 117, 0, INT_MAX, 30}, {INT_MAX - 5, 500}, {-100, 500}, true},
    // Left + dx wraps to a negative sheet point, which cannot be read.
    {"SheetPointWrapsPastTheTop", {INT_MAX - 2, 0, 10, 30}, {100, 500}, {105, 500}, false},
    // X - PosA.X wraps to a negative offset.
    {"PlacedAtTheBottomOfTheRange", {13, 0, 8, 30}, {INT_MIN, 500}, {100, 500}, false},
    {"OrdinaryShapeForComparison", {13, 0, 8, 30}, {100, 500}, {100, 500}, true},
};

class HitTestAtExtremes : public testing::TestWithParam<HitRow> {};

TEST_P(HitTestAtExtremes, TogglesExactlyWhenTheWrappedSheetPointIsBlack) {
    const HitRow& row = GetParam();
    Program run(100, 100, LayoutWith(HairOneLine(row.shapeA, row.posA), SignLine(ButtonRect, ButtonPos)));
    ASSERT_EQ(run.form().FHairs[1].PosA, row.posA) << "the layout was read";
    run.OpenBoard();
    ASSERT_FALSE(run.form().FInTitle);
    run.session->Down(TMouseButton::mbLeft, row.click.X, row.click.Y);
    EXPECT_EQ(run.form().FHairs[1].Toggled, row.toggles);
    for (int i = 2; i <= 14; ++i) EXPECT_FALSE(run.form().FHairs[i].Toggled) << "hair " << i;
    EXPECT_FALSE(run.form().FInTitle);
}

INSTANTIATE_TEST_SUITE_P(Geometry, HitTestAtExtremes, testing::ValuesIn(kHitRows), CaseName());

}  // namespace
