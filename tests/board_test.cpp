// The hair board on the headless backend: tiling, drawing, the hit test,
// toggling, the board pointer's confinement and its page pairing.
#include <gtest/gtest.h>

#include "toy.h"

namespace {

using namespace toy;

// A black pixel of hair i's first shape on the page (its stroke's column 3).
TPoint Stroke(int i) { return {PosA(i).X + 3, PosA(i).Y + 10}; }

// Each case's tile starts step by w across and by h down from 0 to the page's edge. With 300 x
// 250, the last column starts at 600 and is cut to 200 pixels, and the last row starts at 500 and
// is cut to 100.
TEST(Board, TheTextureTilesTheWholePageWithCutTilesAtRightAndBottom) {
    struct Case {
        int w, h;
        std::vector<int> columns, rows;  // where tiles start
    };
    const Case cases[] = {
        {100, 100, {0, 100, 200, 300, 400, 500, 600, 700}, {0, 100, 200, 300, 400, 500}},
        {300, 250, {0, 300, 600}, {0, 250, 500}},
        {1024, 768, {0}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        Program run(c.w, c.h);
        run.OpenBoard();
        // Tile corners hold TextureA (the texture's first row and column);
        // look away from the corner picture and the hairs.
        for (int x : c.columns) EXPECT_EQ(run.visible(x, 590), TextureA) << "column " << x;
        for (int y : c.rows) EXPECT_EQ(run.visible(790, y), TextureA) << "row " << y;
        // TextureAt gives the tiled texture's colour at a page point. One pixel into the last, cut
        // column must still follow it, so a cut tile keeps the texture's own pattern from its
        // start.
        EXPECT_EQ(run.visible(c.columns.back() + 1, 590), TextureAt(c.columns.back() + 1, 590));
        // The page's last pixel lies in the cut bottom-right tile: with 300 x 250 that is texture
        // pixel (799 - 600, 599 - 500) = (199, 99).
        EXPECT_EQ(run.visible(799, 599), TextureAt(799, 599));
        // Opening the board is expected to leave the same picture on both pages.
        EXPECT_TRUE(run.pagesEqual());
    }
}

TEST(Board, DrawBoardComposesCornerAndHairsWithoutPointerUntilTheFirstMove) {
    Program run;
    run.OpenBoard();
    // The corner picture covers exactly BrkoW x BrkoH from the origin: its last pixel shows Brko
    // and the pixel diagonally past it shows texture.
    EXPECT_EQ(run.visible(BrkoW - 1, BrkoH - 1), Brko);
    EXPECT_EQ(run.visible(BrkoW, BrkoH), TextureAt(BrkoW, BrkoH));
    for (int i = 1; i <= 14; ++i) {
        EXPECT_EQ(run.visible(Stroke(i).X, Stroke(i).Y), Black) << "hair " << i;
        // Offset (0, 1) of a first shape is white on the sheet, while Stroke's offset (3, 10) is
        // black.
        EXPECT_EQ(run.visible(PosA(i).X, PosA(i).Y + 1), TextureAt(PosA(i).X, PosA(i).Y + 1)) << "white of the sheet is transparent";
        EXPECT_EQ(run.visible(PosB(i).X, PosB(i).Y), ShapeBInk);
        EXPECT_EQ(run.visible(PosToggled(i).X + 3, PosToggled(i).Y + 10), TextureAt(PosToggled(i).X + 3, PosToggled(i).Y + 10)) << "no second copy yet";
    }
    // FSaveCount stays 0 until a move, in line with the test's claim that no pointer is drawn yet.
    EXPECT_EQ(run.form().FBoardCursor->FSaveCount, 0);
    EXPECT_TRUE(run.pagesEqual());
}

TEST(Board, ClickingABlackPixelTogglesTheHairAndClickingAgainGivesTheBoardBack) {
    Program run;
    run.OpenBoard();
    // A byte copy of the visible page before the toggle; after toggling back, the page must match
    // it byte for byte.
    const std::vector<std::uint8_t> before(run.primary()->Pixels().begin(), run.primary()->Pixels().end());
    run.session->Down(TMouseButton::mbLeft, Stroke(5).X, Stroke(5).Y);
    EXPECT_TRUE(run.form().FHairs[5].Toggled);
    EXPECT_EQ(run.visible(PosToggled(5).X + 3, PosToggled(5).Y + 10), Black) << "second copy drawn";
    EXPECT_TRUE(run.pagesEqual());
    // The second click uses the middle button and is still expected to toggle, so a hit does not
    // depend on the button.
    run.session->Down(TMouseButton::mbMiddle, Stroke(5).X, Stroke(5).Y);
    EXPECT_FALSE(run.form().FHairs[5].Toggled);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), run.primary()->Pixels().begin()));
}

TEST(Board, OnlyBlackPixelsOfFirstShapesAtTheirFirstPlaceAreHits) {
    struct Case {
        const char* what;
        TPoint at;
    };
    // The offsets take a first shape as 8 pixels wide and 30 high: +8 and +30 are the first column
    // and row past it.
    const Case misses[] = {
        {"white pixel of a first shape", {PosA(3).X, PosA(3).Y + 5}},
        {"one pixel right of a first shape", {PosA(3).X + 8, PosA(3).Y + 5}},
        {"one pixel below a first shape", {Stroke(3).X, PosA(3).Y + 30}},
        {"a second shape", {PosB(3).X + 3, PosB(3).Y + 3}},
        {"where a second copy would be", {PosToggled(3).X + 3, PosToggled(3).Y + 10}},
    };
    for (const Case& c : misses) {
        SCOPED_TRACE(c.what);
        Program run;
        run.OpenBoard();
        // The move comes before the snapshot, so whatever it draws is in the baseline and only the
        // click could change the page.
        run.session->Move(600, 500);
        const std::vector<std::uint8_t> before(run.primary()->Pixels().begin(), run.primary()->Pixels().end());
        run.session->Down(TMouseButton::mbLeft, c.at.X, c.at.Y);
        // Hairs are numbered 1 to 14, so FHairs is read from index 1.
        for (int i = 1; i <= 14; ++i) EXPECT_FALSE(run.form().FHairs[i].Toggled);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), run.primary()->Pixels().begin())) << "nothing drawn";
    }
}

TEST(Board, WhereTwoFirstShapesAreBlackTheLowerNumberWins) {
    Program run;
    // Put hair 9's first shape at hair 4's first place.
    run.form().FHairs[9].PosA = PosA(4);
    run.OpenBoard();
    // Hair 4's stroke pixel is now black in both first shapes; only hair 4, the lower number, is
    // expected to toggle.
    run.session->Down(TMouseButton::mbLeft, Stroke(4).X, Stroke(4).Y);
    EXPECT_TRUE(run.form().FHairs[4].Toggled);
    EXPECT_FALSE(run.form().FHairs[9].Toggled);
}

TEST(Board, ThePointerIsPushedOutOfTheCornerPicture) {
    struct Case {
        const char* what;
        TPoint from, to, expected;
        bool warps;
    };
    // A move into the corner picture is pushed to its edge on one axis: from below to row BrkoH,
    // and from the right or diagonally to column BrkoW. Points on column BrkoW or row BrkoH
    // already lie outside it, so nothing warps; x = -5 still counts as over the picture.
    const Case cases[] = {
        {"from below", {50, 300}, {50, 40}, {50, BrkoH}, true},
        {"from the right", {300, 40}, {50, 40}, {BrkoW, 40}, true},
        {"from below right", {300, 300}, {50, 40}, {BrkoW, 40}, true},
        {"on the first column right of it", {300, 300}, {BrkoW, 10}, {BrkoW, 10}, false},
        {"on the first row under it", {300, 300}, {10, BrkoH}, {10, BrkoH}, false},
        {"left of the form's origin", {50, 300}, {-5, 10}, {-5, BrkoH}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program run;
        run.OpenBoard();
        run.session->Move(c.from.X, c.from.Y);
        // Counting warps from here leaves out any that the first move made.
        const int warpsBefore = run.session->Backend().WarpCount();
        run.session->Move(c.to.X, c.to.Y);
        EXPECT_EQ(run.form().FMouseX, c.expected.X);
        EXPECT_EQ(run.form().FMouseY, c.expected.Y);
        EXPECT_EQ(run.session->Backend().WarpCount() - warpsBefore, c.warps ? 1 : 0);
        if (c.warps) {
            EXPECT_EQ(*run.session->Backend().LastWarp(), c.expected);
        }
        // Pointer ink is expected one pixel right of the stored point. std::max keeps the probe on
        // the page when x is -5, so it probes column 1.
        EXPECT_EQ(run.visible(std::max(c.expected.X, 0) + 1, c.expected.Y), BoardInk);
    }
}

TEST(Board, FirstMoveDrawsOnBothPagesThenEachMoveDrawsOnOnePage) {
    Program run;
    run.OpenBoard();
    run.session->Move(600, 500);
    // After the first move FFreshPage is false, so later moves draw on one page at a time.
    EXPECT_FALSE(run.form().FFreshPage);
    EXPECT_TRUE(run.pagesEqual()) << "both pages carry the pointer after the first move";
    EXPECT_EQ(run.visible(601, 500), BoardInk);
    run.session->Move(620, 500);
    EXPECT_EQ(run.visible(621, 500), BoardInk);
    EXPECT_EQ(run.hidden(601, 500), BoardInk) << "the hidden page is one move behind";
    EXPECT_EQ(run.visible(601, 500), TextureAt(601, 500));
    run.session->Move(640, 500);
    // After three moves, the hidden page holds only the pointer it drew last (at 620); the one at
    // 600 is gone from it.
    EXPECT_EQ(run.hidden(601, 500), TextureAt(601, 500)) << "each restore wipes its own page's pointer";
    EXPECT_EQ(run.hidden(621, 500), BoardInk);
    EXPECT_EQ(run.form().FBoardCursor->FSaveCount, 2);
}

TEST(Board, ARightClickFlipsOnceAndBetweenMovesLeavesOneStalePointerOnEachPage) {
    Program run;
    run.OpenBoard();
    // A right click flips the pages; right after opening, both hold the same picture.
    run.session->Down(TMouseButton::mbRight, 10, 500);
    EXPECT_TRUE(run.pagesEqual()) << "alike pages: nothing visible changes";
    run.session->Move(600, 500);
    run.session->Move(620, 500);
    run.session->Down(TMouseButton::mbRight, 10, 500);
    EXPECT_EQ(run.visible(601, 500), BoardInk) << "the page brought up shows the pointer one move earlier";
    for (int x : {640, 660, 680}) run.session->Move(x, 500);
    // The pointers at 600 and 620 stay, one on each page, until the next DrawBoard.
    EXPECT_TRUE(run.visible(601, 500) == BoardInk || run.hidden(601, 500) == BoardInk);
    EXPECT_TRUE(run.visible(621, 500) == BoardInk || run.hidden(621, 500) == BoardInk);
    // Of the last three moves, only two show: 680 on the visible page and 660 on the hidden one.
    // The pointer at 640 is wiped from both.
    EXPECT_EQ(run.visible(681, 500), BoardInk);
    EXPECT_EQ(run.hidden(661, 500), BoardInk);
    EXPECT_EQ(run.visible(641, 500), TextureAt(641, 500));
    EXPECT_EQ(run.hidden(641, 500), TextureAt(641, 500));
    // A toggle redraws the whole board and clears the stale pictures.
    run.session->Down(TMouseButton::mbLeft, Stroke(1).X, Stroke(1).Y);
    EXPECT_EQ(run.visible(601, 500), TextureAt(601, 500));
    EXPECT_EQ(run.visible(621, 500), TextureAt(621, 500));
    EXPECT_TRUE(run.pagesEqual());
}

TEST(Board, WhileTheIdleHookIsSetAMoveOnlyConfinesAndStores) {
    Program run;
    run.OpenBoard();
    // An idle handler that stays installed, as the one-shot hook is until
    // the application first goes idle.
    run.session->App().OnIdle = [](TObject*, bool&) {};
    run.session->Move(50, 40);
    EXPECT_EQ(run.form().FMouseX, 50);
    EXPECT_EQ(run.form().FMouseY, BrkoH);
    // The position is confined and stored, but FFreshPage, FSaveCount and the page all show that
    // nothing was drawn.
    EXPECT_TRUE(run.form().FFreshPage);
    EXPECT_EQ(run.form().FBoardCursor->FSaveCount, 0);
    EXPECT_EQ(run.visible(51, BrkoH), TextureAt(51, BrkoH));
    run.session->App().OnIdle = nullptr;
}

TEST(Board, ToggleBeforeTheFirstMoveDrawsNoPointerAndTheNextMoveDrawsOnBoth) {
    Program run;
    run.OpenBoard();
    // A toggle before any move redraws the board; with no pointer yet, both pages stay alike.
    run.session->Down(TMouseButton::mbLeft, Stroke(2).X, Stroke(2).Y);
    EXPECT_TRUE(run.pagesEqual());
    EXPECT_EQ(run.form().FBoardCursor->FSaveCount, 0);
    // The first move after the toggle still draws on both pages, so they stay equal.
    run.session->Move(600, 500);
    EXPECT_TRUE(run.pagesEqual());
}

TEST(Board, EscEndsTheProgramWithAnyModifierButOnlyOnTheBoard) {
    struct Case {
        bool board;
        std::uint16_t key;
        TShiftState shift;
        bool ends;
    };
    // Off the board, Esc ends nothing, with or without Shift. On the board, Esc ends the program
    // whatever the shift state, and other keys do not.
    const Case cases[] = {
        {false, VK_ESCAPE, 0, false}, {false, VK_ESCAPE, ssShift, false}, {true, 'A', 0, false}, {true, VK_RETURN, 0, false},
        {true, VK_ESCAPE, 0, true}, {true, VK_ESCAPE, ssShift, true}, {true, VK_ESCAPE, ssCtrl, true}, {true, VK_ESCAPE, ssAlt | ssCtrl, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "board " << c.board << " key " << c.key << " shift " << int(c.shift));
        Program run;
        run.session->Move(10, 10);
        if (c.board) run.OpenBoard();
        run.session->Key(c.key, c.shift);
        EXPECT_EQ(run.session->Ended(), c.ends);
    }
}

}  // namespace
