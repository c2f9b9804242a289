// The headless backend.
#include "backend/headless/headless.h"

namespace backend {

void Headless::ShowPage(const VisiblePage& page) {
    // The page is noted in the tracker so that TakeShown can name what changed since the last
    // take.
    visible_ = page;
    shown_.Note(page);
}

VisiblePage Headless::TakeShown() {
    VisiblePage page = visible_;
    // A page with no pixels is returned as it came, with nothing taken from the tracker.
    if (!page.pixels) return page;
    page.changeKnown = true;
    page.changed = shown_.Take(page);
    return page;
}

bool Headless::PollEvent(Event& event) {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

bool Headless::WaitEvent(std::int32_t timeoutMs) {
    if (stepped_) return false;
    // The clock moves only when the queue is empty and the timeout is positive.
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
    // Pushed to the front, so the answer comes before any events already queued. When stepped, the
    // box waits for AnswerBox.
    if (!stepped_) events_.push_front(answered);
}

void Headless::AnswerBox() {
    Event answered;
    answered.kind = EventKind::BoxAnswered;
    events_.push_back(answered);
}

}  // namespace backend
