// The title screen on the headless backend: first paint, blinking, the
// title pointer's clamp and the start click.
#include <gtest/gtest.h>

#include "toy.h"

namespace {

using namespace toy;

// Before any move the system pointer still shows; the first Move paints the title on both pages
// and draws the pointer where asked, even at x 795, past the 784 (800 - 16) where later moves
// clamp.
TEST(Title, FirstMovePaintsBothPagesAlikeWithFrameOneButtonAndPointerUnclamped) {
    Program run;
    EXPECT_TRUE(run.session->Backend().PointerVisible());
    run.session->Move(795, 10);  // past the right edge: the first paint does not clamp
    THairForm& f = run.form();
    EXPECT_FALSE(f.FFreshPage);
    EXPECT_EQ(f.FSignFrame, 1);
    EXPECT_EQ(f.FMouseX, 795);
    EXPECT_TRUE(f.SignTimer->Enabled());
    EXPECT_FALSE(run.session->Backend().PointerVisible()) << "the system pointer is hidden";
    EXPECT_EQ(f.Cursor(), crNone);
    EXPECT_EQ(run.session->Backend().WarpCount(), 0);
    EXPECT_TRUE(run.pagesEqual());
    EXPECT_EQ(run.visible(FramePos.X, FramePos.Y), Frame1);
    EXPECT_EQ(run.visible(FramePos.X + 99, FramePos.Y + 19), Frame1);
    EXPECT_EQ(run.visible(ButtonPos.X + 59, ButtonPos.Y + 29), ButtonInk);
    EXPECT_EQ(run.visible(0, 599), 0) << "cleared to index 0";
    // The pointer spans columns 795 to 810, so only 795..799 reach the page; 795,10 is its white
    // top-left pixel, transparent over the cleared 0.
    EXPECT_EQ(run.visible(796, 10), TitleInk) << "pointer drawn, cut at the page edge";
    EXPECT_EQ(run.visible(795, 10), 0) << "its white pixel is transparent";
    EXPECT_EQ(f.FTitleCursor->FSaveCount, 2);
}

TEST(Title, TheSignBlinksEverySecondAndBothPagesStayAlike) {
    Program run;
    run.session->Move(10, 10);
    // The first paint shows frame 1, so each full second flips it: 2, 1, 2, 1.
    const int expected[] = {2, 1, 2, 1};
    for (int frame : expected) {
        // 999 ms then 1 ms pins the tick to exactly 1000 ms.
        run.session->Wait(999);
        EXPECT_NE(run.form().FSignFrame, frame) << "no tick before a full second";
        run.session->Wait(1);
        EXPECT_EQ(run.form().FSignFrame, frame);
        EXPECT_EQ(run.visible(FramePos.X, FramePos.Y), frame == 1 ? Frame1 : Frame2);
        EXPECT_TRUE(run.pagesEqual());
    }
    // After four ticks the frame is 1; three more give 2, 1, 2.
    run.session->Wait(3000);
    EXPECT_EQ(run.form().FSignFrame, 2) << "three more ticks";
}

TEST(Title, PointerMovesKeepBothPagesAlikeAndClampOnlyAtRightAndBottom) {
    struct Case {
        int x, y;
        TPoint drawnAt;
        bool warps;
    };
    // Clamping stops the pointer at 784 (800 - 16) and 590 (600 - 10) and warps the system pointer
    // there, so 785 and 591 are one past; negative points are drawn as given, with no warp.
    const Case cases[] = {
        {100, 100, {100, 100}, false},
        {800 - TitleW, 600 - TitleH, {800 - TitleW, 600 - TitleH}, false},
        {801 - TitleW, 300, {800 - TitleW, 300}, true},
        {300, 601 - TitleH, {300, 600 - TitleH}, true},
        {5000, 5000, {800 - TitleW, 600 - TitleH}, true},
        {-5, -3, {-5, -3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Program run;
        // The first move is never clamped, so a warm-up move makes the case's move the one under
        // test.
        run.session->Move(50, 50);
        run.session->Move(c.x, c.y);
        THairForm& f = run.form();
        EXPECT_EQ(f.FMouseX, c.drawnAt.X);
        EXPECT_EQ(f.FMouseY, c.drawnAt.Y);
        EXPECT_EQ(run.session->Backend().WarpCount(), c.warps ? 1 : 0);
        if (c.warps) {
            EXPECT_EQ(*run.session->Backend().LastWarp(), c.drawnAt);
        }
        EXPECT_TRUE(run.pagesEqual());
        // Column 51 is checked because 50,50 was the old pointer's white, transparent pixel.
        EXPECT_EQ(run.visible(51, 50), 0) << "the old pointer was wiped";
        // One right and one down of the drawn corner misses the white pixel; max keeps the (-5,
        // -3) case on the page, at (0, 1).
        EXPECT_EQ(run.visible(std::max(c.drawnAt.X + 1, 0), std::max(c.drawnAt.Y, 0) + 1), TitleInk);
        EXPECT_EQ(f.FTitleCursor->FSaveCount, 2);
    }
}

TEST(Title, StartClickNeedsThePointerCentreStrictlyInsideTheButton) {
    // The button covers columns 370..429 and rows 400..429.
    const int cx0 = ButtonPos.X, cy0 = ButtonPos.Y, cxMid = ButtonPos.X + 30, cyMid = ButtonPos.Y + 15;
    struct Case {
        int cx, cy;
        bool starts;
    };
    // Centre x 370 is refused while 429 starts, and rows 400 and 429 likewise: the button's first
    // column and row do not count, its last ones do.
    const Case cases[] = {
        {cx0, cyMid, false},       {cx0 + 1, cyMid, true}, {cx0 + 59, cyMid, true}, {cx0 + 60, cyMid, false},
        {cxMid, cy0, false},       {cxMid, cy0 + 1, true}, {cxMid, cy0 + 29, true}, {cxMid, cy0 + 30, false},
    };
    for (const Case& c : cases) {
        for (TMouseButton button : {TMouseButton::mbLeft, TMouseButton::mbRight, TMouseButton::mbMiddle}) {
            SCOPED_TRACE(testing::Message() << "centre " << c.cx << "," << c.cy << " button " << int(button));
            Program run;
            run.session->Move(10, 10);
            // Down takes the pointer's top-left, so the centre is moved back by half the pointer:
            // centre 371,415 is pressed at 363,410.
            run.session->Down(button, c.cx - TitleW / 2, c.cy - TitleH / 2);
            EXPECT_EQ(run.form().FInTitle, !c.starts);
            EXPECT_EQ(run.form().SignTimer->Enabled(), !c.starts);
        }
    }
}

TEST(Title, StartClickBeforeAnyMoveOpensTheBoardAndStopsTheSign) {
    Program run;
    run.OpenBoard();
    THairForm& f = run.form();
    EXPECT_FALSE(f.FInTitle);
    EXPECT_TRUE(f.FFreshPage);
    EXPECT_FALSE(f.SignTimer->Enabled());
    EXPECT_EQ(f.FBrkoWidth, BrkoW);
    EXPECT_EQ(f.FTextureWidth, 100);
    // Entry 1 of the board palette is {1, 2, 3, 0}, so a blue of 3 tells it from the title
    // palette.
    EXPECT_EQ(run.session->Backend().Visible().palette[1].peBlue, 3) << "the board palette";
    EXPECT_TRUE(run.pagesEqual());
    EXPECT_EQ(run.visible(0, 0), Brko);
    run.session->Wait(5000);
    // At 400,105 column 400 is a tile edge, so TextureA stands where the frame was; five seconds
    // would be five ticks if the timer still ran.
    EXPECT_EQ(run.visible(FramePos.X + 50, FramePos.Y + 5), TextureAt(FramePos.X + 50, FramePos.Y + 5)) << "the sign never comes back";
}

}  // namespace
