// The Win32 backend: the window's input turned into the program's events in
// page coordinates, and the page presented just before the program looks
// for the next event, only the window rectangles showing what changed drawn
// and sent, so each handler's result reaches the screen once.
#include "backend/win32/win32_backend.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "backend/page_mirror.h"
#include "backend/page_scaler.h"
#include "backend/viewport.h"
#include "backend/win32/win32_window.h"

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
        mirror_.Show(page.drawn ? page : VisiblePage{});
        pageChanged_ = true;
        if (page.pixels && page.drawn && !(Extent{page.width, page.height} == pageSize_)) {
            pageSize_ = {page.width, page.height};
            Measure();
        }
    }

    bool PollEvent(Event& event) override {
        Present();
        win32::Input input;
        while (window_.Take(input))
            if (Translate(input, event)) return true;
        return false;
    }

    bool WaitEvent(std::int32_t timeoutMs) override {
        Present();
        window_.Wait(timeoutMs);
        return true;
    }

    std::uint32_t Now() override { return win32::Milliseconds(); }

    void WarpPointer(int x, int y) override {
        const TPoint target = PageToWindow(view_, x, y);
        // The system reports a warp that moves the pointer as a move to its
        // target, a place the program already knows.
        if (window_.MovePointer(target.X, target.Y))
            echo_ = target;
        else
            echo_.reset();
    }

    void ShowPointer(bool visible) override { window_.ShowPointer(visible); }

    void ErrorBox(std::string_view caption, std::string_view text) override {
        // What the handler drew so far is shown behind the box.
        Present();
        window_.ErrorBox(caption, text);
        echo_.reset();
    }

private:
    // The page's place in the client area, after a new size of either.
    void Measure() {
        const Extent client{window_.Width(), window_.Height()};
        view_ = FitPage(client, client, pageSize_, scale_);
        window_.Confine({view_.page.x, view_.page.y, view_.page.width, view_.page.height});
        everything_ = true;
    }

    void Present() {
        // The window's size may have changed (a resize, Alt+Enter) since the
        // page was last placed in it.
        if (!(Extent{window_.Width(), window_.Height()} == view_.window)) Measure();
        if (everything_) scaler_.Fit(view_);
        std::vector<TRect> changes;
        if (pageChanged_ || everything_) changes = mirror_.Update();
        pageChanged_ = false;
        if (!everything_ && changes.empty()) return;
        // A page of another size than the viewport was placed for waits
        // until ShowPage has measured again.
        if (!(Extent{mirror_.Width(), mirror_.Height()} == view_.pageSize)) return;
        std::uint32_t* picture = window_.Picture();
        const int pitch = window_.Width();
        parts_.clear();
        if (everything_) {
            std::memset(picture, 0, std::size_t(pitch) * std::size_t(window_.Height()) * 4);
            Draw({0, 0, mirror_.Width(), mirror_.Height()}, picture, pitch);
            parts_.push_back({0, 0, window_.Width(), window_.Height()});
        } else {
            for (const TRect& change : changes) {
                const PixelRect drawn = Draw(change, picture, pitch);
                if (drawn.width > 0) parts_.push_back({drawn.x, drawn.y, drawn.width, drawn.height});
            }
        }
        everything_ = false;
        window_.Send(parts_);
    }

    PixelRect Draw(const TRect& part, std::uint32_t* picture, int pitch) {
        return scaler_.Draw(mirror_.Pixels(), mirror_.Width(), mirror_.Lookup(), part, picture, pitch);
    }

    Event PointerEvent(EventKind kind, const win32::Input& input) const {
        const TPoint p = WindowToPage(view_, input.x, input.y);
        Event event;
        event.kind = kind;
        event.x = p.X;
        event.y = p.Y;
        event.shift = input.shift;
        return event;
    }

    bool Translate(const win32::Input& input, Event& event) {
        using Kind = win32::Input::Kind;
        switch (input.kind) {
        case Kind::Move: {
            // The first move after a warp that lands on its target is the
            // warp's own echo; any other move is newer and goes through.
            const bool isEcho = echo_ && echo_->X == input.x && echo_->Y == input.y;
            echo_.reset();
            if (isEcho) return false;
            event = PointerEvent(EventKind::MouseMove, input);
            return true;
        }
        case Kind::Down:
            event = PointerEvent(EventKind::MouseDown, input);
            event.button = input.button;
            return true;
        case Kind::Key:
            event = Event{};
            event.kind = EventKind::KeyDown;
            event.key = input.key;
            event.shift = input.shift;
            return true;
        case Kind::Close: event = Event{}; event.kind = EventKind::CloseRequest; return true;
        case Kind::Answered: event = Event{}; event.kind = EventKind::BoxAnswered; return true;
        }
        return false;
    }

    win32::Window window_;
    PageScale scale_ = PageScale::Fit;
    Extent pageSize_{800, 600};
    Viewport view_;
    PageMirror mirror_;
    PageScaler scaler_;
    bool pageChanged_ = true;
    bool everything_ = true;  // the picture does not show the page
    std::vector<win32::Area> parts_;
    std::optional<TPoint> echo_;  // client point of a warp whose echo may still come
};

}  // namespace

std::unique_ptr<Backend> CreateWin32(const ScreenSettings& settings, std::string& error) {
    auto backend = std::make_unique<Win32Backend>();
    if (!backend->Open(settings, error)) return nullptr;
    return backend;
}

}  // namespace backend
