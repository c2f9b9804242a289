// The desktop windows' input queue: moves folded as they come, a warp's echo
// dropped as it goes.
#include "backend/input_queue.h"

namespace backend {

void InputQueue::Push(const WindowInput& input) {
    using Kind = WindowInput::Kind;
    // A move replaces only a move directly behind it in the queue, so a button or key between two
    // moves keeps both moves.
    if (input.kind == Kind::Move && !inputs_.empty() && inputs_.back().kind == Kind::Move)
        inputs_.back() = input;
    else
        inputs_.push_back(input);
}

void InputQueue::Warped(TPoint target, bool moved) {
    // Without a move, no echo will come, so none is waited for.
    if (moved)
        echo_ = target;
    else
        echo_.reset();
}

bool InputQueue::Take(const Viewport& viewport, Event& event) {
    using Kind = WindowInput::Kind;
    while (!inputs_.empty()) {
        const WindowInput input = inputs_.front();
        inputs_.pop_front();
        event = Event{};
        switch (input.kind) {
        case Kind::Move: {
            // The echo is cleared on the first move either way. If that move matches the target,
            // it is dropped and the loop goes on to the next input.
            const bool isEcho = echo_ && echo_->X == input.x && echo_->Y == input.y;
            echo_.reset();
            if (isEcho) continue;
            event.kind = EventKind::MouseMove;
            break;
        }
        case Kind::Down:
            event.kind = EventKind::MouseDown;
            event.button = input.button;
            break;
        case Kind::Key:
            event.kind = EventKind::KeyDown;
            event.key = input.key;
            event.shift = input.shift;
            // Keys, close requests and box answers carry no point, so they return before any
            // mapping and keep Event's default x and y.
            return true;
        case Kind::Close: event.kind = EventKind::CloseRequest; return true;
        case Kind::Answered: event.kind = EventKind::BoxAnswered; return true;
        }
        // Only moves and button presses reach this point, and they are mapped from window pixels
        // into page coordinates.
        const TPoint p = WindowToPage(viewport, input.x, input.y);
        event.x = p.X;
        event.y = p.Y;
        event.shift = input.shift;
        return true;
    }
    return false;
}

}  // namespace backend
