// The class-library stand-in: the message loop's order, the idle handler,
// timer ticks, and the default handling of errors.
#include <gtest/gtest.h>

#include "backend/headless/headless.h"
#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/timer.h"

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend::SetCurrent(&headless);
        app = std::make_unique<TApplication>();
        app->CreateForm(form);
    }
    void TearDown() override {
        app.reset();
        backend::SetCurrent(nullptr);
    }
    void RunUntilIdle() {
        for (int guard = 0; guard < 1000 && !app->Terminated() && app->HandleMessage(); ++guard) {
        }
    }
    backend::Headless headless;
    std::unique_ptr<TApplication> app;
    TForm* form = nullptr;
};

TEST_F(ApplicationTest, MessageBoxTextAddsAFullStopOnlyAfterCharactersSortingAfterIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"File not found", "File not found."},   {"I/O error 32", "I/O error 32."},
        {"Done.", "Done."},                       {"Ends with a dash -", "Ends with a dash -"},
        {"Ends with a bang!", "Ends with a bang!"}, {"", ""},
        {"slash/", "slash/."},
    };
    for (auto [in, out] : cases) EXPECT_EQ(MessageBoxText(in), out) << in;
}

TEST_F(ApplicationTest, AnErrorInAHandlerGivesOneMessageBoxAndTheLoopGoesOn) {
    int moves = 0;
    form->OnMouseMove = [&](TObject*, TShiftState, int x, int) {
        ++moves;
        if (x == 1) throw EInOutError(106);
    };
    headless.Push({backend::EventKind::MouseMove, 1, 0});
    headless.Push({backend::EventKind::MouseMove, 2, 0});
    RunUntilIdle();
    EXPECT_EQ(moves, 2) << "the loop went on after the error";
    ASSERT_EQ(headless.Messages().size(), 1u);
    EXPECT_EQ(headless.Messages()[0], "Invalid numeric input.");
    EXPECT_EQ(headless.LastCaption(), "Zentil");
}

TEST_F(ApplicationTest, ModifierKeysReachEveryHandlerAsTheBackendGaveThem) {
    std::vector<TShiftState> moves, downs, keys;
    form->OnMouseMove = [&](TObject*, TShiftState shift, int, int) { moves.push_back(shift); };
    form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState shift, int, int) { downs.push_back(shift); };
    form->OnKeyDown = [&](TObject*, std::uint16_t&, TShiftState shift) { keys.push_back(shift); };
    const std::vector<TShiftState> held = {0, ssShift, ssAlt, ssCtrl, ssShift | ssCtrl, ssShift | ssAlt | ssCtrl};
    for (TShiftState shift : held) {
        backend::Event e;
        e.shift = shift;
        e.kind = backend::EventKind::MouseMove;
        headless.Push(e);
        e.kind = backend::EventKind::MouseDown;
        headless.Push(e);
        e.kind = backend::EventKind::KeyDown;
        e.key = 65;
        headless.Push(e);
    }
    RunUntilIdle();
    EXPECT_EQ(moves, held);
    EXPECT_EQ(downs, held);
    EXPECT_EQ(keys, held);
}

TEST_F(ApplicationTest, TheIdleHandlerRunsWhenTheQueueIsEmptyAndDoneFalseLooksAgain) {
    std::vector<std::string> log;
    form->OnMouseMove = [&](TObject*, TShiftState, int, int) { log.push_back("move"); };
    int calls = 0;
    app->OnIdle = [&](TObject*, bool& done) {
        log.push_back("idle");
        if (++calls == 1) done = false;
    };
    headless.Push({backend::EventKind::MouseMove, 1, 0});
    headless.Push({backend::EventKind::MouseMove, 2, 0});
    RunUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"move", "move", "idle", "idle"}));
}

TEST_F(ApplicationTest, TimerTicksComeAfterPendingInputAndNeverQueueUp) {
    std::vector<std::string> log;
    TTimer timer;
    timer.SetInterval(100);
    timer.OnTimer = [&](TObject*) { log.push_back("tick@" + std::to_string(headless.Now())); };
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    form->OnMouseMove = [&](TObject*, TShiftState, int, int) { log.push_back("move"); };
    headless.Advance(350);  // three intervals late
    headless.Push({backend::EventKind::MouseMove, 1, 0});
    RunUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"move", "tick@350"})) << "one tick, however late";
    ASSERT_TRUE(app->NextTimerDue());
    EXPECT_EQ(*app->NextTimerDue(), 450u);
    timer.SetEnabled(false);
    EXPECT_FALSE(app->NextTimerDue());
}

TEST_F(ApplicationTest, CloseOnTheMainFormEndsTheLoop) {
    form->OnKeyDown = [&](TObject*, std::uint16_t&, TShiftState) { form->Close(); };
    int after = 0;
    form->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++after; };
    headless.Push({backend::EventKind::KeyDown, 0, 0, backend::Button::Left, 27});
    headless.Push({backend::EventKind::MouseMove, 1, 0});
    RunUntilIdle();
    EXPECT_TRUE(app->Terminated());
    EXPECT_EQ(after, 0) << "nothing is handled after the quit message";
}

TEST_F(ApplicationTest, PointerCoordinatesTravelAsSixteenBitValues) {
    std::vector<std::pair<int, int>> seen;
    form->OnMouseMove = [&](TObject*, TShiftState, int x, int y) { seen.emplace_back(x, y); };
    headless.Push({backend::EventKind::MouseMove, -5, 40000});
    headless.Push({backend::EventKind::MouseMove, -100000, 32767});
    RunUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{-5, 32767}, {-32768, 32767}}));
}

}  // namespace
