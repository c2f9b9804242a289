// The form's shell: activation, the one-shot idle hook, deactivation and
// what a failed activation leaves.
#include <gtest/gtest.h>

#include "toy.h"

namespace {

using namespace toy;

// Program builds and activates the form and runs its queue. Afterwards the title phase is on with
// a fresh page and the one-shot idle hook is gone. Screen, sign surface, title pointer, hair
// layout and palette are all loaded, with no message box.
TEST(Shell, ActivationSetsTheTitlePhaseLoadsEverythingAndTheIdleHookGoesAtTheFirstIdle) {
    Program run;
    THairForm& f = run.form();
    EXPECT_TRUE(f.FInTitle);
    EXPECT_TRUE(f.FFreshPage);
    EXPECT_FALSE(run.session->App().OnIdle) << "removed at the first idle moment";
    ASSERT_TRUE(f.FScreen);
    EXPECT_NE(f.FSignSurface, nullptr);
    ASSERT_TRUE(f.FTitleCursor);
    EXPECT_EQ(f.FTitleCursor->FWidth, TitleW);
    EXPECT_EQ(f.FHairs[14].PosA, PosA(14));
    EXPECT_EQ(f.FSignRect[3], ButtonRect);
    EXPECT_TRUE(run.session->Backend().Messages().empty());
    EXPECT_EQ(run.session->Backend().Visible().palette[1].peRed, fixtures::TestPalette()[1].peRed);
}

TEST(Shell, DeactivationLetsGoOfEverythingAndANewActivationStartsAfresh) {
    // Both phases are tried, because deactivation must let go of the board's state as well as the
    // title's.
    for (bool board : {false, true}) {
        SCOPED_TRACE(board ? "board" : "title");
        Program run;
        run.session->Move(10, 10);
        if (board) {
            run.OpenBoard();
            // A left click at this point of hair 1's position toggles it, giving the board a
            // change that reactivation must undo.
            run.session->Down(TMouseButton::mbLeft, PosA(1).X + 3, PosA(1).Y + 10);
            ASSERT_TRUE(run.form().FHairs[1].Toggled);
        }
        // Every DirectDraw object is released, and FScreen and FTitleCursor are emptied.
        run.form().Deactivate();
        const auto live = LiveDirectDrawObjects();
        EXPECT_EQ(live.objects + live.surfaces + live.palettes, 0);
        EXPECT_FALSE(run.form().FScreen);
        EXPECT_FALSE(run.form().FTitleCursor);
        EXPECT_EQ(run.form().FInTitle, !board) << "flags are left as they were";

        // A tick or events while deactivated touch nothing that is gone.
        run.session->Wait(2500);
        run.session->Move(20, 20);
        run.session->Down(TMouseButton::mbLeft, 400, 410);
        run.session->Down(TMouseButton::mbRight, 400, 410);

        // Activate installs the idle hook again, and RunUntilIdle runs it once and removes it. The
        // form is then back on a fresh title with the layout read anew.
        run.form().Activate();
        EXPECT_TRUE(run.session->App().OnIdle) << "the hook is set until the queue runs empty";
        run.session->RunUntilIdle();
        EXPECT_FALSE(run.session->App().OnIdle);
        EXPECT_TRUE(run.form().FInTitle);
        EXPECT_TRUE(run.form().FFreshPage);
        EXPECT_FALSE(run.form().FHairs[1].Toggled) << "the layout was read again";
        EXPECT_TRUE(run.form().FScreen);
    }
}

TEST(Shell, AFailedActivationKeepsWhatWasMadeShowsOneMessageAndLaterEventsAreSafe) {
    struct Case {
        const char* missing;
        const char* message;
        bool signSurface, titleCursor, titlePicture;
    };
    // Each case removes one file. The expected pieces show the load order: the display first, then
    // napis.bmp into the sign surface, then the title pointer object, then kurzor1.bmp into it,
    // then zentil.dat.
    const Case cases[] = {
        {"napis.bmp", "Cannot open file napis.bmp.", false, false, false},
        {"kurzor1.bmp", "Cannot open file kurzor1.bmp.", true, true, false},
        {"zentil.dat", "File not found.", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        fixtures::TempDir dir;
        WriteAll(dir);
        std::filesystem::remove(dir / c.missing);
        // InDir makes the temporary directory current, so the form finds its files there. The
        // session is built inside that directory.
        fixtures::InDir in(dir.Path());
        HeadlessSession session;
        session.Start();
        ASSERT_EQ(session.Backend().Messages(), std::vector<std::string>{c.message});
        THairForm& f = session.Form();
        EXPECT_TRUE(f.FScreen) << "the display was taken over before the failing step";
        EXPECT_EQ(f.FSignSurface != nullptr, c.signSurface);
        EXPECT_EQ(bool(f.FTitleCursor), c.titleCursor);
        if (f.FTitleCursor) {
            EXPECT_EQ(f.FTitleCursor->FImage != nullptr, c.titlePicture);
        }
        EXPECT_FALSE(session.App().OnIdle) << "the idle hook is not installed";
        EXPECT_EQ(f.FHairs[1].PosA, (TPoint{0, 0})) << "the layout was not read";
        // Moves, ticks and clicks after the failed activation must raise no second message box and
        // must touch nothing that was never made.
        for (int i = 0; i < 5; ++i) {
            session.Move(100 + i, 100);
            session.Wait(1000);
            session.Down(TMouseButton::mbLeft, 0, 0);
        }
        EXPECT_EQ(session.Backend().Messages().size(), 1u) << "later events raise nothing";
    }
}

}  // namespace
