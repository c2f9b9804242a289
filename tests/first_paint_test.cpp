// What the display tells a backend about the pages before the program first
// draws: until the first paint a screen shows black, not the fresh pages
// seen through the title palette.
#include <gtest/gtest.h>

#include "toy.h"

namespace {

using namespace toy;

TEST(FirstPaint, PagesAreUndrawnFromActivationToTheFirstMove) {
    Program run;
    const backend::VisiblePage& shown = run.session->Backend().Visible();
    ASSERT_NE(shown.pixels, nullptr) << "the display is taken over at activation";
    EXPECT_FALSE(shown.drawn) << "nothing drawn yet: the title palette has been set, no page written";
    run.session->Wait(5000);
    EXPECT_FALSE(run.session->Backend().Visible().drawn) << "waiting draws nothing";
    run.session->Move(10, 10);
    EXPECT_TRUE(run.session->Backend().Visible().drawn);
}

TEST(FirstPaint, AStartClickBeforeAnyMoveDraws) {
    // The start click clears the visible page and draws the board, which is
    // the program drawing even though no move came first.
    Program run;
    run.OpenBoard();
    EXPECT_TRUE(run.session->Backend().Visible().drawn);
}

TEST(FirstPaint, ANewActivationStartsUndrawnAgain) {
    Program run;
    run.session->Move(10, 10);
    run.form().Deactivate();
    run.form().Activate();
    EXPECT_FALSE(run.session->Backend().Visible().drawn) << "a new screen has new pages";
    run.session->Move(20, 20);
    EXPECT_TRUE(run.session->Backend().Visible().drawn);
}

}  // namespace
