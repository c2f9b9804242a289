// The desktop windows' input queue, which the SDL and Win32 backends share:
// moves folded but never across a button or a key, a warp's echo dropped
// once and only when it lands on the warp's target, points mapped through
// the viewport.
#include <gtest/gtest.h>

#include <vector>

#include "backend/input_queue.h"

namespace {

using backend::Event;
using backend::EventKind;
using backend::InputQueue;
using backend::WindowInput;
using Kind = WindowInput::Kind;

// A window twice the page's size: window point (2x, 2y) is page point (x, y).
const backend::Viewport kDouble = backend::FitPage({1600, 1200}, {1600, 1200}, {800, 600});

WindowInput Move(int x, int y) { return {.kind = Kind::Move, .x = x, .y = y}; }

std::vector<Event> TakeAll(InputQueue& queue) {
    std::vector<Event> events;
    Event event;
    while (queue.Take(kDouble, event)) events.push_back(event);
    return events;
}

TEST(InputQueue, MovesFoldIntoTheNewestButNeverAcrossAButtonOrAKey) {
    InputQueue queue;
    queue.Push(Move(10, 10));
    queue.Push(Move(20, 20));
    queue.Push({.kind = Kind::Down, .x = 40, .y = 60, .button = TMouseButton::mbRight, .shift = ssShift});
    queue.Push(Move(30, 30));
    queue.Push({.kind = Kind::Key, .key = VK_ESCAPE, .shift = ssCtrl});
    queue.Push(Move(50, 50));
    queue.Push(Move(400, 300));
    const std::vector<Event> events = TakeAll(queue);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, EventKind::MouseMove);
    EXPECT_EQ((TPoint{events[0].x, events[0].y}), (TPoint{10, 10}));
    EXPECT_EQ(events[1].kind, EventKind::MouseDown);
    EXPECT_EQ((TPoint{events[1].x, events[1].y}), (TPoint{20, 30}));
    EXPECT_EQ(events[1].button, TMouseButton::mbRight);
    EXPECT_EQ(events[1].shift, ssShift);
    EXPECT_EQ((TPoint{events[2].x, events[2].y}), (TPoint{15, 15}));
    EXPECT_EQ(events[3].kind, EventKind::KeyDown);
    EXPECT_EQ(events[3].key, VK_ESCAPE);
    EXPECT_EQ(events[3].shift, ssCtrl);
    EXPECT_EQ(events[4].kind, EventKind::MouseMove);
    EXPECT_EQ((TPoint{events[4].x, events[4].y}), (TPoint{200, 150}));
}

TEST(InputQueue, AWarpsEchoIsDroppedOnceAndOnlyWhereTheWarpWent) {
    struct Case {
        const char* name;
        bool moved;                   // the system pointer was elsewhere before the warp
        std::vector<TPoint> moves;    // window points, each taken before the next comes
        std::vector<TPoint> expected; // page points of the events that go through
    };
    const Case cases[] = {
        {"the echo is dropped", true, {{100, 100}}, {}},
        {"a later move at the same place is not", true, {{100, 100}, {100, 100}}, {{50, 50}}},
        {"a move elsewhere goes through and ends the wait", true, {{300, 300}, {100, 100}}, {{150, 150}, {50, 50}}},
        {"a warp that did not move leaves no echo", false, {{100, 100}}, {{50, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputQueue queue;
        queue.Warped({100, 100}, c.moved);
        std::vector<TPoint> through;
        for (TPoint p : c.moves) {
            queue.Push(Move(p.X, p.Y));
            for (const Event& e : TakeAll(queue)) through.push_back({e.x, e.y});
        }
        EXPECT_EQ(through, c.expected);
    }
}

TEST(InputQueue, ABoxForgetsTheEchoAndItsAnswerAndACloseGoThroughInOrder) {
    InputQueue queue;
    queue.Warped({100, 100}, true);
    queue.ForgetWarp();
    queue.Push(Move(100, 100));
    queue.Push({.kind = Kind::Answered});
    queue.Push({.kind = Kind::Close});
    const std::vector<Event> events = TakeAll(queue);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, EventKind::MouseMove);
    EXPECT_EQ(events[1].kind, EventKind::BoxAnswered);
    EXPECT_EQ(events[2].kind, EventKind::CloseRequest);
    Event none;
    EXPECT_FALSE(queue.Take(kDouble, none));
}

}  // namespace
