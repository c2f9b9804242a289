// The desktop windows' input, queued in window pixels until the program
// takes it as events in page coordinates. The SDL and Win32 backends each
// feed one from their own system's messages; folding moves and dropping a
// warp's echo are the same for both.
#pragma once

#include <deque>
#include <optional>

#include "backend/backend.h"
#include "backend/viewport.h"
#include "backend/window_input.h"

namespace backend {

class InputQueue {
public:
    // Queues an input behind those queued. A move right behind a move still
    // queued takes its place: the program never works through a backlog of
    // stale positions, and no move is folded across a button or a key.
    void Push(const WindowInput& input);

    // The system pointer was sent to window point `target`. `moved` is false
    // when it was there already: the system then reports no move.
    void Warped(TPoint target, bool moved);
    // No echo of the last warp is to come (a modal box had the pointer).
    void ForgetWarp() { echo_.reset(); }

    // Takes the oldest input as the program's event, its point mapped
    // through `viewport`; false when none is queued. The first move after a
    // warp that lands on the warp's target is the warp's own echo, a place
    // the program already knows, and is dropped; any other move is newer
    // than the warp and goes through.
    bool Take(const Viewport& viewport, Event& event);

private:
    std::deque<WindowInput> inputs_;
    std::optional<TPoint> echo_;  // window point of a warp whose echo may still come
};

}  // namespace backend
