// The Win32 backend: the window's input records taken as the program's
// events in page coordinates, and the page presented just before the
// program looks for the next event, only the window rectangles showing what
// changed painted and sent, so each handler's result reaches the screen
// once.
#include "backend/win32/win32_backend.h"

#include <utility>

#include "backend/desktop_window.h"
#include "backend/input_queue.h"
#include "backend/viewport.h"
#include "backend/win32/win32_window.h"
#include "backend/window_painter.h"

namespace backend {

namespace {

class Win32Backend : public Backend {
public:
    bool Open(const ScreenSettings& settings, std::string& error) {
        scale_ = settings.scale;
        if (!window_.Open(settings.mode == WindowMode::FullScreen, settings.display, error)) return false;
        Measure();
        return true;
    }

    void ShowPage(const VisiblePage& page) override {
        // Until the program first draws, the pages hold whatever the display
        // made them with; the form's black background shows instead.
        painter_.Show(page);
        if (page.pixels && page.drawn && !(Extent{page.width, page.height} == pageSize_)) {
            pageSize_ = {page.width, page.height};
            Measure();
        }
    }

    bool PollEvent(Event& event) override {
        Present();
        WindowInput input;
        while (window_.Take(input)) input_.Push(input);
        return input_.Take(view_, event);
    }

    bool WaitEvent(std::int32_t timeoutMs) override {
        Present();
        window_.Wait(timeoutMs);
        return true;
    }

    std::uint32_t Now() override { return win32::Milliseconds(); }

    void WarpPointer(int x, int y) override {
        const TPoint target = PageToWindow(view_, x, y);
        input_.Warped(target, window_.MovePointer(target.X, target.Y));
    }

    void ShowPointer(bool visible) override { window_.ShowPointer(visible); }

    void ErrorBox(std::string_view caption, std::string_view text) override {
        // What the handler drew so far is shown behind the box.
        Present();
        window_.ErrorBox(caption, text);
        input_.ForgetWarp();
    }

private:
    // The page's place in the client area, after a new size of either.
    void Measure() {
        const Extent client{window_.Width(), window_.Height()};
        view_ = FitPage(client, client, pageSize_, scale_);
        window_.Confine(view_.page);
        everything_ = true;
    }

    void Present() {
        // The window's size may have changed (a resize, Alt+Enter) since the
        // page was last placed in it.
        if (!(Extent{window_.Width(), window_.Height()} == view_.window)) Measure();
        if (!painter_.Prepare(view_, std::exchange(everything_, false))) return;
        window_.Send(painter_.Paint({window_.Picture(), window_.Width(), view_.window}));
    }

    win32::Window window_;
    PageScale scale_ = PageScale::Fit;
    Extent pageSize_ = kWindowSize;
    Viewport view_;
    WindowPainter painter_;
    bool everything_ = true;  // the picture does not show the page
    InputQueue input_;
};

}  // namespace

std::unique_ptr<Backend> CreateWin32(const ScreenSettings& settings, std::string& error) {
    auto backend = std::make_unique<Win32Backend>();
    if (!backend->Open(settings, error)) return nullptr;
    return backend;
}

}  // namespace backend
