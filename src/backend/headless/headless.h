// The headless backend: scripted events, a virtual clock, and everything the
// program shows or asks of the machine recorded for the caller to read back.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "backend/change_tracker.h"

namespace backend {

class Headless : public Backend {
public:
    // The caller decides every event; nothing is queued behind its back
    // (a pointer warp queues no move of its own).
    void Push(const Event& event) { events_.push_back(event); }
    bool HasEvents() const { return !events_.empty(); }
    void Advance(std::uint32_t ms) { now_ += ms; }
    // Plays a backend its host steps, as a page is: WaitEvent hands the
    // wait back at once, and an error box stays up until AnswerBox.
    void SetStepped(bool stepped) { stepped_ = stepped; }
    // The player closes the box: BoxAnswered joins the queue's end.
    void AnswerBox();
    void SetNow(std::uint32_t now) { now_ = now; }

    void ShowPage(const VisiblePage& page) override;
    bool PollEvent(Event& event) override;
    // Nothing can arrive while we wait, so waiting only moves the clock on
    // to the timeout; stepped, it moves nothing and returns false.
    bool WaitEvent(std::int32_t timeoutMs) override;
    std::uint32_t Now() override { return now_; }
    void WarpPointer(int x, int y) override;
    void ShowPointer(bool visible) override { pointerVisible_ = visible; }
    // Records the box, which the caller's player answers at once (the
    // answer comes before any event the caller has queued), unless stepped.
    void ErrorBox(std::string_view caption, std::string_view text) override;

    // What was recorded.
    const VisiblePage& Visible() const { return visible_; }
    // The page last shown, naming everything the display wrote to these
    // pixels since they were last taken (the whole page, the first time):
    // what a backend that keeps what each page showed would have to look at
    // for this page now.
    VisiblePage TakeShown();
    bool PointerVisible() const { return pointerVisible_; }
    std::optional<TPoint> LastWarp() const { return lastWarp_; }
    int WarpCount() const { return warpCount_; }
    std::vector<TPoint>& Warps() { return warps_; }
    // Message boxes shown so far, oldest first; the caller may clear them.
    std::vector<std::string>& Messages() { return messages_; }
    const std::string& LastCaption() const { return caption_; }

private:
    std::deque<Event> events_;
    std::uint32_t now_ = 0;
    bool stepped_ = false;
    VisiblePage visible_;
    ChangeTracker shown_;
    bool pointerVisible_ = true;
    std::optional<TPoint> lastWarp_;
    int warpCount_ = 0;
    std::vector<TPoint> warps_;
    std::vector<std::string> messages_;
    std::string caption_;
};

}  // namespace backend
