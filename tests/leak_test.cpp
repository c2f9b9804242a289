// Activation and deactivation a thousand times over, through every phase and
// through failed loads: after each deactivation no DirectDraw object is left
// and no file stays open, and each activation leaves the form as the first
// one did. A program that ends on the board lets go of everything too.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "common/state_json.h"
#include "toy.h"

namespace {

using namespace toy;

int OpenFileDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

int LiveObjects() {
    const DirectDrawCounts live = LiveDirectDrawObjects();
    return live.objects + live.surfaces + live.palettes;
}

// The state line without what a deactivation leaves as it was by design
// (the sign frame, the pointer position, the sign timer, the pointer shape,
// the picture sizes) and without what the machine was asked (pointer warps).
std::string WhatActivationSets(const std::string& json) {
    static const std::regex kept(
        R"re("(FSignFrame|FMouseX|FMouseY|Cursor|SetCursorPosCalls|FBrkoWidth|FBrkoHeight|FTextureWidth|FTextureHeight)":-?\d+)re"
        R"re(|"SignTimer":\{[^}]*\}|"CursorPos":(null|\[[^\]]*\]))re");
    return std::regex_replace(json, kept, "");
}

// The toy layout with a bad token opening its fifth hair line (file line 6).
std::string LayoutFailingInHair5() {
    std::string text = Layout();
    std::size_t at = 0;
    for (int line = 1; line < 6; ++line) at = text.find("\r\n", at) + 2;
    return text.insert(at, "x");
}

// Rounds of five kinds, in turn: each starts on a freshly activated, idle
// program and ends with its deactivation.
enum Round { Idle, TitlePainted, Board, FailedActivation, FailedBoardLoad, RoundKinds };

TEST(Leak, AThousandActivationsAndDeactivationsLeaveNothingBehind) {
    Program run;
    HeadlessSession& s = *run.session;
    const std::string fresh = WhatActivationSets(StateJson(s));
    const int descriptors = OpenFileDescriptors();
    const std::string layout = Layout();
    const std::string badLayout = LayoutFailingInHair5();
    const auto kurzor2 = fixtures::Bmp8(BoardW, BoardH, BoardPalette(), fixtures::Solid);

    for (int round = 0; round < 1000; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        switch (Round(round % RoundKinds)) {
        case Idle: break;
        case TitlePainted:
            s.Move(300, 200);
            s.Wait(2500);
            s.Move(310, 210);
            ASSERT_FALSE(run.form().FFreshPage);
            break;
        case Board:
            s.Move(300, 200);
            run.OpenBoard();
            s.Move(500, 500);
            s.Down(TMouseButton::mbLeft, PosA(1).X + 3, PosA(1).Y + 10);
            ASSERT_TRUE(run.form().FHairs[1].Toggled);
            s.Move(510, 505);
            s.Down(TMouseButton::mbRight, 0, 0);
            ASSERT_TRUE(run.form().FBoardCursor && run.form().FBoardCursor->FImage);
            break;
        case FailedActivation:
            // The layout fails in its fifth hair line, with the file open.
            run.form().Deactivate();
            fixtures::WriteText(run.dir / "zentil.dat", badLayout);
            s.App().ShowMainForm();
            s.RunUntilIdle();
            ASSERT_EQ(s.Backend().Messages(), std::vector<std::string>{"Invalid numeric input."});
            EXPECT_EQ(OpenFileDescriptors(), descriptors) << "the failed layout file is closed";
            fixtures::WriteText(run.dir / "zentil.dat", layout);
            break;
        case FailedBoardLoad:
            // The board pointer's picture is cut short.
            fixtures::WriteFile(run.dir / "kurzor2.bmp",
                                std::vector<std::uint8_t>(kurzor2.begin(), kurzor2.begin() + 500));
            s.Move(300, 200);
            run.OpenBoard();
            ASSERT_EQ(s.Backend().Messages(), std::vector<std::string>{"Stream read error."});
            ASSERT_TRUE(run.form().FBoardCursor && !run.form().FBoardCursor->FImage);
            s.Move(500, 500);
            EXPECT_EQ(OpenFileDescriptors(), descriptors) << "the failed picture file is closed";
            fixtures::WriteFile(run.dir / "kurzor2.bmp", kurzor2);
            break;
        case RoundKinds: break;
        }
        s.Backend().Messages().clear();

        run.form().Deactivate();
        ASSERT_EQ(LiveObjects(), 0) << "every object made from the display is gone with it";
        ASSERT_EQ(OpenFileDescriptors(), descriptors);

        s.App().ShowMainForm();
        ASSERT_TRUE(s.App().OnIdle) << "each activation sets the idle hook again";
        s.RunUntilIdle();
        ASSERT_TRUE(s.Backend().Messages().empty()) << s.Backend().Messages().front();
        ASSERT_EQ(WhatActivationSets(StateJson(s)), fresh);
        ASSERT_EQ(LiveObjects(), 1 + 3 + 1 + 1 + 3)
            << "display object, pages and spare, palette, sign sheet, title pointer";
    }
}

TEST(Leak, AProgramThatEndsOnTheBoardLetsGoOfEverything) {
    const int descriptors = OpenFileDescriptors();
    {
        Program run;
        run.session->Move(300, 200);
        run.OpenBoard();
        run.session->Move(500, 500);
        run.session->Down(TMouseButton::mbLeft, PosA(2).X + 4, PosA(2).Y + 5);
        ASSERT_TRUE(run.form().FHairs[2].Toggled);
        EXPECT_EQ(LiveObjects(), 1 + 3 + 1 + 1 + 3 + 3 + 3) << "the board's three surfaces and pointer";
        run.session->Key(VK_ESCAPE);
        ASSERT_TRUE(run.session->Ended());
        EXPECT_EQ(LiveObjects(), 1 + 3 + 1 + 1 + 3 + 3 + 3) << "no deactivation on the way out";
    }
    EXPECT_EQ(LiveObjects(), 0) << "the form lets go of the display when it is destroyed";
    EXPECT_EQ(OpenFileDescriptors(), descriptors);
}

}  // namespace
