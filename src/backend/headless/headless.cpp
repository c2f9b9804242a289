// The headless backend.
#include "backend/headless/headless.h"

#include <algorithm>

namespace backend {

void Headless::ShowPage(const VisiblePage& page) {
    visible_ = page;
    if (hasShown_ && shown_.pixels == page.pixels && shown_.rowsKnown && page.rowsKnown) {
        if (page.changedTop < page.changedBottom) {
            const bool had = shown_.changedTop < shown_.changedBottom;
            shown_.changedTop = had ? std::min(shown_.changedTop, page.changedTop) : page.changedTop;
            shown_.changedBottom = had ? std::max(shown_.changedBottom, page.changedBottom) : page.changedBottom;
        }
        shown_.palette = page.palette;
        return;
    }
    // Rows not known stay unknown for these pixels; other pixels start again.
    const bool sameUnknown = hasShown_ && shown_.pixels == page.pixels;
    shown_ = page;
    if (sameUnknown) shown_.rowsKnown = false;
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

void Headless::WaitEvent(std::int32_t timeoutMs) {
    if (events_.empty() && timeoutMs > 0) now_ += std::uint32_t(timeoutMs);
}

void Headless::WarpPointer(int x, int y) {
    lastWarp_ = TPoint{x, y};
    warps_.push_back(TPoint{x, y});
    ++warpCount_;
}

void Headless::ErrorBox(std::string_view caption, std::string_view text) {
    caption_ = caption;
    messages_.emplace_back(text);
}

}  // namespace backend
