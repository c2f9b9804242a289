// The browser backend: the page drawn through its palette into one canvas,
// the mouse and keys of the page turned into the program's events, and an
// in-page error box. Only builds with emscripten.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "backend/backend.h"
#include "backend/page_mirror.h"
#include "backend/viewport.h"
#include "backend/virtual_pointer.h"

namespace backend {

class WebBackend : public Backend {
public:
    // Takes the page's events from now on. `wake` is called, from the
    // browser's event loop, whenever an event has been queued or the error
    // box was closed: the program start then runs the message loop's steps.
    explicit WebBackend(std::function<void()> wake);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    void ShowPage(const VisiblePage& page) override;
    bool PollEvent(Event& event) override;
    // A page must never block: the program start takes the loop's steps only
    // until the loop would wait, and the browser calls it again (wake, or a
    // timeout at the next tick). So this returns at once.
    void WaitEvent(std::int32_t timeoutMs) override;
    std::uint32_t Now() override;
    // Moves the virtual pointer (the real one cannot be moved); without the
    // lock the next real move takes it back to the real pointer.
    void WarpPointer(int x, int y) override;
    void ShowPointer(bool visible) override;
    // Opens the in-page box and returns: the box is modal in that input is
    // dropped and the program start takes no step until it is closed.
    void ErrorBox(std::string_view caption, std::string_view text) override;

    // Brings the canvas up to date with the page last shown.
    void Present();
    // Milliseconds the last present that drew anything took, and how many
    // such presents were made: the page's own measurement, for the bench.
    double LastPresentMs() const { return lastPresentMs_; }
    int Presents() const { return presents_; }

    bool BoxOpen() const { return boxOpen_; }
    void BoxClosed();

    // The program ended: the last picture stays, dimmed, under a "Play
    // again" button, and input is dropped.
    void ShowEnd();
    // A new program starts: black canvas, no queued input, no box, no end
    // screen, the system pointer shown.
    void Restart();

    // The page's event handlers (public for the C callbacks that forward to
    // them).
    void OnPointerMove(int windowX, int windowY, int dx, int dy, TShiftState shift);
    void OnPointerDown(int button, int windowX, int windowY, TShiftState shift);
    bool OnKeyDown(const char* code, const char* key, TShiftState shift);
    void OnLockChange(bool locked) { locked_ = locked; }
    void Measure();

private:
    bool TakesInput() const { return !boxOpen_ && !ended_; }
    static constexpr int kUploadStep = 8;
    FrameChange UploadArea(const std::vector<FrameChange>& changes);
    void Queue(const Event& event);

    std::function<void()> wake_;
    // What the canvas shows, as the page it was last sent; and the part a
    // present sends, in the canvas's bytes, which the canvas reads in place.
    PageMirror mirror_{PixelLayout::Rgba};
    std::vector<std::uint32_t> upload_;
    Viewport viewport_;
    VirtualPointer pointer_;
    std::deque<Event> events_;
    bool pageChanged_ = false;
    bool locked_ = false;
    bool boxOpen_ = false;
    bool ended_ = false;
    double lastPresentMs_ = 0;
    int presents_ = 0;
};

}  // namespace backend
