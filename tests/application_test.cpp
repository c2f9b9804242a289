// The class-library stand-in: the message loop's order, the idle handler,
// timer ticks, and the default handling of errors.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/headless/headless.h"
#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/timer.h"

namespace {

// Each test gets a headless backend made current, a fresh application and its main form made
// through CreateForm; TearDown undoes these in reverse order, dropping the application while the
// backend is still current.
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
        // Handles messages until HandleMessage reports false or the application has terminated.
        // The cap of 1000 rounds makes a test whose loop never runs dry fail instead of hang.
        for (int guard = 0; guard < 1000 && !app->Terminated() && app->HandleMessage(); ++guard) {
        }
    }
    backend::Headless headless;
    std::unique_ptr<TApplication> app;
    TForm* form = nullptr;
};

TEST_F(ApplicationTest, MessageBoxTextAddsAFullStopOnlyAfterCharactersSortingAfterIt) {
    // A full stop is added after "d", "2" and "/", but not after ".", "-", "!" or an empty text.
    // '/' sorts after '.', so it gets one; '-' and '!' sort before it and get none.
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
    // Only the first move throws. The second move is still delivered, so one box is shown and the
    // loop goes on. Code 106 shows as "Invalid numeric input." under the caption "Zentil".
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

// The line standard error gets: the file in front where the box text does
// not name it already.
TEST_F(ApplicationTest, ErrorLineNamesTheFileOnce) {
    // The file goes in front unless the text already contains that name. In the fifth case the
    // text names a different file, so the prefix is still added. An empty file name adds no
    // prefix.
    const struct {
        const char* text;
        const char* file;
        const char* line;
    } cases[] = {
        {"Stream read error.", "brki.bmp", "zentil: brki.bmp: Stream read error."},
        {"File not found.", "zentil.dat", "zentil: zentil.dat: File not found."},
        {"Cannot open file napis.bmp.", "napis.bmp", "zentil: Cannot open file napis.bmp."},
        {"Cannot open file dir/napis.bmp.", "dir/napis.bmp", "zentil: Cannot open file dir/napis.bmp."},
        {"Cannot open file napis.bmp.", "brko.bmp", "zentil: brko.bmp: Cannot open file napis.bmp."},
        {"Out of memory.", "", "zentil: Out of memory."},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorLine(c.text, c.file), c.line) << c.text << " / " << c.file;
}

// Every box is counted, keeps its exact text, and is written to standard
// error first with the file the error concerns.
TEST_F(ApplicationTest, EachBoxIsCountedAndAlsoWrittenToStandardErrorWithItsFile) {
    form->OnMouseMove = [&](TObject*, TShiftState, int x, int) {
        // Moves 1 to 5 each throw a different kind of error, and move 6 throws nothing, so six
        // moves give five boxes. Exceptions from outside the class library are shown too:
        // runtime_error by its text with a full stop added, and bad_alloc as "Out of memory.".
        switch (x) {
        case 1: {
            EReadError error;
            error.SetFileName("brki.bmp");
            throw error;
        }
        case 2: throw EFOpenError("napis.bmp");
        case 3: {
            EInOutError error(2);
            error.SetFileName("zentil.dat");
            throw error;
        }
        case 4: throw std::runtime_error("not ours");
        case 5: throw std::bad_alloc();
        }
    };
    EXPECT_EQ(app->ErrorsShown(), 0);
    for (int x = 1; x <= 6; ++x) headless.Push({backend::EventKind::MouseMove, x, 0});
    // Capture starts before the loop runs, so the standard-error line written for each box is
    // caught in the order the boxes open.
    testing::internal::CaptureStderr();
    RunUntilIdle();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(headless.Messages(), (std::vector<std::string>{"Stream read error.", "Cannot open file napis.bmp.",
                                                             "File not found.", "not ours.", "Out of memory."}));
    EXPECT_EQ(err,
              "zentil: brki.bmp: Stream read error.\n"
              "zentil: Cannot open file napis.bmp.\n"
              "zentil: zentil.dat: File not found.\n"
              "zentil: not ours.\n"
              "zentil: Out of memory.\n");
    EXPECT_EQ(app->ErrorsShown(), 5);
}

TEST_F(ApplicationTest, ModifierKeysReachEveryHandlerAsTheBackendGaveThem) {
    std::vector<TShiftState> moves, downs, keys;
    form->OnMouseMove = [&](TObject*, TShiftState shift, int, int) { moves.push_back(shift); };
    form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState shift, int, int) { downs.push_back(shift); };
    form->OnKeyDown = [&](TObject*, TVirtualKey&, TShiftState shift) { keys.push_back(shift); };
    // Each shift combination is pushed as a move, a press and a key. Each handler's log must match
    // this list in order, so no handler drops or changes a modifier bit.
    const std::vector<TShiftState> held = {0, ssShift, ssAlt, ssCtrl, ssShift | ssCtrl, ssShift | ssAlt | ssCtrl};
    for (TShiftState shift : held) {
        backend::Event e;
        e.shift = shift;
        e.kind = backend::EventKind::MouseMove;
        headless.Push(e);
        e.kind = backend::EventKind::MouseDown;
        headless.Push(e);
        e.kind = backend::EventKind::KeyDown;
        e.key = 'A';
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
    // Setting done to false on the first call only makes the loop call the handler again at once.
    // The second call leaves done alone and the loop stops, giving exactly two idle entries after
    // the two moves.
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
    // Disabling and enabling restarts the timer at time 0, so its tick falls due at 100.
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    form->OnMouseMove = [&](TObject*, TShiftState, int, int) { log.push_back("move"); };
    // The due times 100, 200 and 300 have all passed, but Tick delivers one tick. The next due
    // time after 100 would be 200, which is not after 350, so Due becomes 350 + 100 = 450. Pending
    // input is handled before the tick.
    headless.Advance(350);  // three intervals late
    headless.Push({backend::EventKind::MouseMove, 1, 0});
    RunUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"move", "tick@350"})) << "one tick, however late";
    ASSERT_TRUE(app->NextTimerDue());
    EXPECT_EQ(*app->NextTimerDue(), 450u);
    timer.SetEnabled(false);
    // A disabled timer has no due time, so the application reports none.
    EXPECT_FALSE(app->NextTimerDue());
}

TEST_F(ApplicationTest, CloseOnTheMainFormEndsTheLoop) {
    form->OnKeyDown = [&](TObject*, TVirtualKey&, TShiftState) { form->Close(); };
    int after = 0;
    form->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++after; };
    // The key handler closes the main form, which terminates the application, so the move queued
    // after the key is never delivered.
    headless.Push({backend::EventKind::KeyDown, 0, 0, TMouseButton::mbLeft, VK_ESCAPE});
    headless.Push({backend::EventKind::MouseMove, 1, 0});
    RunUntilIdle();
    EXPECT_TRUE(app->Terminated());
    EXPECT_EQ(after, 0) << "nothing is handled after the quit message";
}

TEST_F(ApplicationTest, PointerCoordinatesTravelAsSixteenBitValues) {
    std::vector<std::pair<int, int>> seen;
    form->OnMouseMove = [&](TObject*, TShiftState, int x, int y) { seen.emplace_back(x, y); };
    // Coordinates are clamped to the signed 16-bit range, not wrapped: 40000 becomes 32767 and
    // -100000 becomes -32768.
    headless.Push({backend::EventKind::MouseMove, -5, 40000});
    headless.Push({backend::EventKind::MouseMove, -100000, 32767});
    RunUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{-5, 32767}, {-32768, 32767}}));
}

// The loop's contract for a backend that blocks and one its host steps: the
// same loop, the same modal box.
class LoopContractTest : public ApplicationTest, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter chooses a blocking backend (false) or a stepped one (true). The timer is
    // enabled from construction, due at time 100, and move 1 throws so that a box opens.
    void SetUp() override {
        ApplicationTest::SetUp();
        headless.SetStepped(GetParam());
        timer.emplace();
        timer->SetInterval(100);
        timer->OnTimer = [&](TObject*) { log.push_back("tick"); };
        form->OnMouseMove = [&](TObject*, TShiftState, int x, int) {
            log.push_back("move " + std::to_string(x));
            if (x == 1) throw EInOutError(106);
        };
        form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("down"); };
        form->OnKeyDown = [&](TObject*, TVirtualKey&, TShiftState) { log.push_back("key"); };
        app->OnIdle = [&](TObject*, bool&) { log.push_back("idle"); };
    }
    // Goes on as the program start would after the test queued something:
    // a stepped backend's host resumes the loop, which returns when it would
    // wait; a blocking loop would wait forever, so the test takes its steps.
    bool Resume() {
        // A stepped loop returns true while it is still running; the blocking case works out the
        // same answer from Terminated.
        if (GetParam()) return app->Resume();
        RunUntilIdle();
        return !app->Terminated();
    }
    void TearDown() override {
        timer.reset();  // before the application it is a component of
        ApplicationTest::TearDown();
    }
    std::optional<TTimer> timer;
    std::vector<std::string> log;
};

TEST_P(LoopContractTest, ABoxHoldsTheLoopAndDropsInputUntilAnswered) {
    const bool stepped = GetParam();
    // With the stepped backend the box is still open after Resume returns. With the blocking
    // backend the box was answered before the call returned, so only the last part of the test
    // runs.
    headless.Push({backend::EventKind::MouseMove, 1, 0});  // fails: the box opens
    EXPECT_TRUE(Resume()) << "the loop waits, running";
    ASSERT_EQ(headless.Messages().size(), 1u);
    EXPECT_EQ(app->BoxOpen(), stepped) << "a blocking backend's box is answered before its call returns";
    if (stepped) {
        // The player plays on while the box is up: none of it reaches the
        // form, the sign's timer does not tick, the idle handler waits.
        timer->SetEnabled(true);
        headless.Advance(500);
        headless.Push({backend::EventKind::MouseMove, 2, 0});
        headless.Push({backend::EventKind::MouseDown, 2, 0});
        headless.Push({backend::EventKind::KeyDown, 0, 0, TMouseButton::mbLeft, VK_ESCAPE});
        EXPECT_FALSE(app->NextTimerDue()) << "no tick is due while the box is up";
        EXPECT_TRUE(Resume());
        // The move, press and key pushed while the box was up never reach the form, the late tick
        // is held back, and the idle handler does not run.
        EXPECT_EQ(log, (std::vector<std::string>{"move 1"}));
        headless.AnswerBox();
        EXPECT_TRUE(Resume());
        EXPECT_FALSE(app->BoxOpen());
        // After the answer, the input dropped while the box was up is gone for good. What runs is
        // the held-back tick, then the idle handler.
        EXPECT_EQ(log, (std::vector<std::string>{"move 1", "tick", "idle"}))
            << "after the answer the loop goes on: the late tick, then the idle handler";
        timer->SetEnabled(false);
    }
    log.clear();
    headless.Push({backend::EventKind::MouseMove, 3, 0});
    EXPECT_TRUE(Resume());
    EXPECT_EQ(log.front(), "move 3") << "input after the answer is handled";
}

TEST_P(LoopContractTest, ACloseRequestWhileTheBoxIsUpStillEndsTheProgram) {
    form->OnKeyDown = [&](TObject*, TVirtualKey&, TShiftState) { form->Close(); };
    headless.Push({backend::EventKind::MouseMove, 1, 0});
    // The failing move opens a box first. The close request queued behind it still ends the loop
    // in both backends.
    headless.Push({backend::EventKind::CloseRequest});
    EXPECT_FALSE(Resume()) << "the close request ended the loop";
    EXPECT_TRUE(app->Terminated());
}

INSTANTIATE_TEST_SUITE_P(Backends, LoopContractTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Stepped") : std::string("Blocking"); });

}  // namespace
