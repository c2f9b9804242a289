// The headless backend.
#include "backend/headless/headless.h"

namespace backend {

void Headless::ShowPage(const VisiblePage& page) {
    visible_ = page;
    if (hasShown_ && shown_.pixels == page.pixels && shown_.changeKnown && page.changeKnown) {
        shown_.changed.Add(page.changed);
        shown_.palette = page.palette;
        return;
    }
    // A change not known stays unknown for these pixels; other pixels start
    // again.
    const bool sameUnknown = hasShown_ && shown_.pixels == page.pixels;
    shown_ = page;
    if (sameUnknown) shown_.changeKnown = false;
    hasShown_ = true;
}

VisiblePage Headless::TakeShown() {
    hasShown_ = false;
    return shown_;
}

bool Headless::PollEvent(Event& event) {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

bool Headless::WaitEvent(std::int32_t timeoutMs) {
    if (stepped_) return false;
    if (events_.empty() && timeoutMs > 0) now_ += std::uint32_t(timeoutMs);
    return true;
}

void Headless::WarpPointer(int x, int y) {
    lastWarp_ = TPoint{x, y};
    warps_.push_back(TPoint{x, y});
    ++warpCount_;
}

void Headless::ErrorBox(std::string_view caption, std::string_view text) {
    caption_ = caption;
    messages_.emplace_back(text);
    Event answered;
    answered.kind = EventKind::BoxAnswered;
    if (!stepped_) events_.push_front(answered);
}

void Headless::AnswerBox() {
    Event answered;
    answered.kind = EventKind::BoxAnswered;
    events_.push_back(answered);
}

}  // namespace backend
