// A long random session over the demo content: 200 000 moves, clicks, keys
// and waits from a fixed seed, Esc now and then and a new program after it.
// After every handler the painted title keeps both pages alike, the pointer
// sprites hold at most two saved pieces, a board move leaves the pointer off
// the corner picture, a click toggles at most one hair, and the message loop
// settles within a few steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <random>
#include <vector>

#include "common/session.h"
#include "fixtures.h"

namespace {

const std::string Demo = ZENTIL_BINARY_DIR "/demo-content";

// Handling one event takes one step, the idle call that ends the loop's turn
// another, and the one-shot idle hook at most one more.
constexpr int MaxStepsPerHandler = 3;

class Soak {
public:
    Soak() { NewSession(); }

    void NewSession() {
        session_.reset();
        const auto live = LiveDirectDrawObjects();
        EXPECT_EQ(live.objects + live.surfaces + live.palettes, 0) << "the last program let go of its display";
        session_ = std::make_unique<HeadlessSession>();
        session_->Start();
        ++sessions_;
        ok_ = ok_ && Checked();
    }

    HeadlessSession& S() { return *session_; }
    THairForm& F() { return session_->Form(); }

    // Queues one event and lets the loop settle, step by step.
    void Send(const backend::Event& e) {
        S().Backend().Push(e);
        Settle();
    }

    // As the session's Wait, with each tick's turn of the loop counted.
    void Wait(std::uint32_t ms) {
        const std::uint32_t deadline = S().Backend().Now() + ms;
        while (!S().Ended()) {
            const auto due = S().App().NextTimerDue();
            if (!due || std::int32_t(*due - deadline) > 0) break;
            if (std::int32_t(*due - S().Backend().Now()) > 0) S().Backend().SetNow(*due);
            Settle();
            ++ticks_;
        }
        S().Backend().SetNow(deadline);
        Settle();
    }

    // Runs the loop until it would wait, counting its steps, then checks
    // what must hold after every handler.
    void Settle() {
        int steps = 0;
        while (!S().Ended() && S().App().HandleMessage())
            if (++steps > MaxStepsPerHandler) {
                ADD_FAILURE() << "the loop did not settle after " << steps << " steps";
                ok_ = false;
                return;
            }
        if (ok_) ok_ = Checked();
    }

    bool PagesEqual() {
        const auto a = F().FScreen->FPrimary->Pixels(), b = F().FScreen->FBack->Pixels();
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

    // What must hold between any two handlers. Returns false on the first
    // break, so that one fault does not flood the log.
    bool Checked() {
        if (S().Ended()) return true;
        THairForm& f = F();
        for (const TRkSprite* sprite : {f.FTitleCursor.get(), f.FBoardCursor.get()})
            if (sprite && sprite->FSaveCount > 2) {
                ADD_FAILURE() << "a pointer holds " << int(sprite->FSaveCount) << " pieces";
                return false;
            }
        if (f.FInTitle && !f.FFreshPage) {
            ++paintedTitleChecks_;
            if (!PagesEqual()) {
                ADD_FAILURE() << "the painted title's pages differ";
                return false;
            }
            if (f.FTitleCursor->FSaveCount != 2) {
                ADD_FAILURE() << "the title pointer holds " << int(f.FTitleCursor->FSaveCount)
                              << " pieces, not one of each page";
                return false;
            }
        }
        if (!S().Backend().Messages().empty()) {
            ADD_FAILURE() << "a message box: " << S().Backend().Messages().front();
            return false;
        }
        return true;
    }

    // Page points over black pixels of each hair's first shape, read from
    // the loaded hair sheet the way the hit test reads it.
    void FindBlackPixels() {
        if (!blackPoints_.empty()) return;
        THairForm& f = F();
        HDC dc = nullptr;
        ASSERT_EQ(f.FBrkiSurface->GetDC(&dc), DD_OK);
        for (int i = 1; i <= 14; ++i) {
            const THairItem& h = f.FHairs[i];
            for (int y = h.ShapeA.Top; y < h.ShapeA.Bottom; y += 3)
                for (int x = h.ShapeA.Left; x < h.ShapeA.Right; x += 3)
                    if (GetPixel(dc, x, y) == 0)
                        blackPoints_.push_back({h.PosA.X + x - h.ShapeA.Left, h.PosA.Y + y - h.ShapeA.Top});
        }
        f.FBrkiSurface->ReleaseDC(dc);
        ASSERT_GT(blackPoints_.size(), 14u * 10) << "the demo hairs have black strokes";
    }

    std::vector<TPoint> blackPoints_;
    bool ok_ = true;  // false from the first broken rule on
    int sessions_ = 0;
    long ticks_ = 0, paintedTitleChecks_ = 0;

private:
    std::unique_ptr<HeadlessSession> session_;
};

int Toggled(THairForm& f) {
    int mask = 0;
    for (int i = 1; i <= 14; ++i) mask |= f.FHairs[i].Toggled << i;
    return mask;
}

enum Action { Move, ClickAnywhere, HairClick, StartClick, RightClick, Wait, Key, Esc, ActionCount };

// How often each action comes, per phase, in thousandths: the title lasts a
// few hundred events before a start click, the board a thousand or so
// before Esc.
constexpr std::array<double, ActionCount> TitleWeights{560, 100, 0, 4, 80, 120, 135, 1};
constexpr std::array<double, ActionCount> BoardWeights{500, 80, 120, 0, 80, 80, 139, 1};

TEST(Soak, TwoHundredThousandRandomEventsKeepEveryRuleAndEveryHandlerSettles) {
    fixtures::InDir in(Demo);
    Soak soak;
    std::mt19937 rng(20240611);
    std::discrete_distribution<int> titleAction(TitleWeights.begin(), TitleWeights.end());
    std::discrete_distribution<int> boardAction(BoardWeights.begin(), BoardWeights.end());
    const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    const int Extremes[] = {INT_MIN, INT_MIN + 1, -32769, -32768, -1, 0, 799, 800, 32767, 32768, INT_MAX};
    // Mostly on the page, often off it, now and then at the ends of the range.
    const auto coordinate = [&](int page) {
        const int kind = uniform(0, 9);
        if (kind < 6) return uniform(0, page - 1);
        if (kind < 9) return uniform(-3000, page + 3000);
        return Extremes[uniform(0, int(std::size(Extremes)) - 1)];
    };
    const TMouseButton Buttons[] = {TMouseButton::mbLeft, TMouseButton::mbMiddle, TMouseButton::mbRight};
    const auto anyShift = [&] { return std::uint8_t(uniform(0, 7)); };

    long toggles = 0, startClicks = 0, boardMoves = 0;
    for (int event = 0; event < 200'000; ++event) {
        THairForm& f = soak.F();
        const bool board = !f.FInTitle;
        const int before = Toggled(f);
        const Action action = Action(board ? boardAction(rng) : titleAction(rng));
        bool leftOrMiddle = false;
        switch (action) {
        case Move: soak.Send({backend::EventKind::MouseMove, coordinate(800), coordinate(600)}); break;
        case ClickAnywhere: {
            const TMouseButton b = Buttons[uniform(0, 2)];
            leftOrMiddle = b != TMouseButton::mbRight;
            soak.Send({backend::EventKind::MouseDown, coordinate(800), coordinate(600), b, 0, anyShift()});
            break;
        }
        case HairClick: {
            soak.FindBlackPixels();
            const TPoint p = soak.blackPoints_[std::size_t(uniform(0, int(soak.blackPoints_.size()) - 1))];
            leftOrMiddle = true;
            soak.Send({backend::EventKind::MouseDown, p.X, p.Y, Buttons[uniform(0, 1)], 0, anyShift()});
            EXPECT_NE(Toggled(soak.F()), before) << "a black pixel of a hair toggles it, event " << event;
            break;
        }
        case StartClick: {
            // The title pointer's centre anywhere strictly inside the button.
            const TRect r = f.FSignRect[3];
            const TPoint p = f.FSignPos[3];
            const int cx = uniform(p.X + 1, p.X + (r.Right - r.Left) - 1);
            const int cy = uniform(p.Y + 1, p.Y + (r.Bottom - r.Top) - 1);
            soak.Send({backend::EventKind::MouseDown, cx - f.FTitleCursor->FWidth / 2, cy - f.FTitleCursor->FHeight / 2,
                       Buttons[uniform(0, 2)]});
            EXPECT_FALSE(soak.F().FInTitle) << "the start click opens the board, event " << event;
            ++startClicks;
            break;
        }
        case RightClick:
            soak.Send({backend::EventKind::MouseDown, coordinate(800), coordinate(600), TMouseButton::mbRight});
            break;
        case Wait: soak.Wait(std::uint32_t(uniform(0, 2500))); break;
        case Key: {
            std::uint16_t key = std::uint16_t(uniform(0, 255));
            if (key == VK_ESCAPE && board) key = VK_ESCAPE + 1;  // Esc has its own, rarer turn
            soak.Send({backend::EventKind::KeyDown, 0, 0, TMouseButton::mbLeft, key, anyShift()});
            break;
        }
        case Esc:
            soak.Send({backend::EventKind::KeyDown, 0, 0, TMouseButton::mbLeft, VK_ESCAPE, anyShift()});
            EXPECT_EQ(soak.S().Ended(), board) << "Esc ends the board only, event " << event;
            break;
        case ActionCount: break;
        }

        ASSERT_TRUE(soak.ok_) << "at event " << event << ", action " << action;
        if (soak.S().Ended()) {
            soak.NewSession();
            continue;
        }
        THairForm& g = soak.F();
        if (action == Move && !g.FInTitle) {
            ++boardMoves;
            ASSERT_FALSE(g.FMouseX < g.FBrkoWidth && g.FMouseY < g.FBrkoHeight)
                << "the pointer left on the corner picture at event " << event;
        }
        if (board && leftOrMiddle) {
            const int changed = Toggled(g) ^ before;
            ASSERT_EQ(changed & (changed - 1), 0) << "more than one hair toggled at event " << event;
            if (changed) {
                ++toggles;
                ASSERT_TRUE(soak.PagesEqual()) << "a toggle redraws both pages alike, event " << event;
            }
        }
    }

    // The run went where it was meant to go.
    EXPECT_GE(soak.sessions_, 100);
    EXPECT_GE(startClicks, 50);
    EXPECT_GE(toggles, 10'000);
    EXPECT_GE(boardMoves, 50'000);
    EXPECT_GE(soak.ticks_, 2'000);
    EXPECT_GE(soak.paintedTitleChecks_, 10'000);
}

}  // namespace
