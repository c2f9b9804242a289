// The SDL2 backend: SDL's events turned into the program's, in page
// coordinates, and the page presented just before the program looks for the
// next event, so each handler's result reaches the screen once.
#include "backend/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string>

#include "backend/sdl/sdl_error_box.h"
#include "backend/sdl/sdl_keys.h"
#include "backend/sdl/sdl_screen.h"

namespace backend {

namespace {

class SdlBackend : public Backend {
public:
    ~SdlBackend() override {
        screen_.reset();
        SDL_Quit();
    }

    bool Open(const ScreenSettings& settings, std::string& error) {
        screen_.emplace();
        return screen_->Open(settings, error);
    }

    void ShowPage(const VisiblePage& page) override { screen_->Show(page); }

    bool PollEvent(Event& event) override {
        screen_->Present();
        // Pumped and taken by hand: SDL_PollEvent ends each round of
        // polling with a "no event" even when events came in meanwhile,
        // which would let a timer tick jump ahead of input already there.
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
            if (Translate(e, event)) return true;
        return false;
    }

    bool WaitEvent(std::int32_t timeoutMs) override {
        screen_->Present();
        // SDL's handler for SIGINT and SIGTERM only notes the signal, and
        // its wait resumes after the interruption; the close request is
        // queued when events are next pumped. So the wait goes in slices,
        // each of which pumps first. No event is given: SDL waits without
        // taking the event off the queue, and the next PollEvent finds it.
        constexpr std::int32_t kSliceMs = 250;
        const std::uint32_t start = SDL_GetTicks();
        for (;;) {
            std::int32_t slice = kSliceMs;
            if (timeoutMs >= 0) {
                const std::int32_t left = timeoutMs - std::int32_t(SDL_GetTicks() - start);
                if (left <= 0) return true;
                slice = std::min(slice, left);
            }
            if (SDL_WaitEventTimeout(nullptr, slice)) return true;
        }
    }

    std::uint32_t Now() override { return SDL_GetTicks(); }

    void WarpPointer(int x, int y) override {
        const TPoint target = PageToWindow(screen_->View(), x, y);
        int nowX = 0, nowY = 0;
        SDL_GetMouseState(&nowX, &nowY);
        // The X server reports no motion for a warp that does not move the
        // pointer, so only a real move leaves an echo to drop.
        echo_ = (nowX == target.X && nowY == target.Y) ? std::nullopt : std::optional<TPoint>(target);
        SDL_WarpMouseInWindow(screen_->Window(), target.X, target.Y);
    }

    void ShowPointer(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

    void ErrorBox(std::string_view caption, std::string_view text) override {
        const std::string title(caption), message(text);
        // What the handler drew so far is shown behind the box, the pointer
        // is visible to press its button, and the desktop's box is owned by
        // the window so it stays above it. Where that box cannot be shown
        // (an X server without its fonts, say), the window shows its own.
        screen_->Present();
        const int pointer = SDL_ShowCursor(SDL_QUERY);
        SDL_ShowCursor(SDL_ENABLE);
        if (OwnErrorBoxForced() ||
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), screen_->Window()) != 0)
            RunOwnErrorBox(*screen_, title, message);
        SDL_ShowCursor(pointer);
        // The answer goes behind whatever came while the box was up, which
        // the loop then knows to drop.
        SDL_PumpEvents();
        SDL_Event answered{};
        answered.type = SDL_USEREVENT;  // the program's one event of its own
        SDL_PushEvent(&answered);
        echo_.reset();
        screen_->Damaged();
    }

private:
    Event PointerEvent(EventKind kind, int windowX, int windowY) const {
        const TPoint p = WindowToPage(screen_->View(), windowX, windowY);
        Event event;
        event.kind = kind;
        event.x = p.X;
        event.y = p.Y;
        event.shift = ShiftStateOf(Uint16(SDL_GetModState()));
        return event;
    }

    // Moves already queued behind this one are folded into the newest, so
    // the program never works through a backlog of stale positions.
    static void FoldPendingMoves(SDL_Event& motion) {
        SDL_Event next;
        while (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
               next.type == SDL_MOUSEMOTION)
            SDL_PeepEvents(&motion, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION);
    }

    bool Translate(SDL_Event& e, Event& event) {
        switch (e.type) {
        case SDL_QUIT: event = Event{}; event.kind = EventKind::CloseRequest; return true;
        case SDL_USEREVENT: event = Event{}; event.kind = EventKind::BoxAnswered; return true;
        case SDL_MOUSEMOTION: {
            FoldPendingMoves(e);
            // The first move after a warp that lands on the warp's target is
            // the warp's own echo: the program already knows that place. Any
            // other move is newer than the warp and goes through.
            const bool isEcho = echo_ && echo_->X == e.motion.x && echo_->Y == e.motion.y;
            echo_.reset();
            if (isEcho) return false;
            event = PointerEvent(EventKind::MouseMove, e.motion.x, e.motion.y);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN: {
            const std::optional<TMouseButton> button = e.button.button == SDL_BUTTON_LEFT     ? TMouseButton::mbLeft
                                                 : e.button.button == SDL_BUTTON_RIGHT  ? TMouseButton::mbRight
                                                 : e.button.button == SDL_BUTTON_MIDDLE ? std::optional(TMouseButton::mbMiddle)
                                                                                        : std::nullopt;
            if (!button) return false;
            event = PointerEvent(EventKind::MouseDown, e.button.x, e.button.y);
            event.button = *button;
            return true;
        }
        case SDL_KEYDOWN: {
            // Alt+Enter belongs to the desktop, as the window manager's keys
            // do: it switches the window's mode and the form never sees it.
            if (IsModeSwitch(e.key.keysym)) {
                if (!e.key.repeat) screen_->ToggleMode();
                return false;
            }
            // Held keys repeat as further key-downs, as the platform's key
            // messages do.
            const std::uint16_t key = VirtualKey(e.key.keysym.sym);
            if (key == 0) return false;
            event = Event{};
            event.kind = EventKind::KeyDown;
            event.key = key;
            event.shift = ShiftStateOf(e.key.keysym.mod);
            return true;
        }
        case SDL_WINDOWEVENT:
            // The window's close button asks the form to close, as a close
            // request does.
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                event = Event{};
                event.kind = EventKind::CloseRequest;
                return true;
            }
            screen_->HandleEvent(e);
            return false;
        default:
            // Window and renderer events are the screen's business; focus
            // changes are nobody's.
            screen_->HandleEvent(e);
            return false;
        }
    }

    std::optional<SdlScreen> screen_;
    std::optional<TPoint> echo_;  // window point of a warp whose echo may still come
};

}  // namespace

std::unique_ptr<Backend> CreateSdl(const ScreenSettings& settings, std::string& error) {
    const std::string tryDemo = "; try 'make demo' to see the toy without one";
    // A click that brings the window to the front also counts as a click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window's close button comes as a window event of its own; SDL's
    // extra quit event for it would be a second close request.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: cannot open a window (SDL: ") + SDL_GetError() + ")" + tryDemo;
        return nullptr;
    }
    // With no screen at all SDL falls back on drivers that draw nowhere; a
    // window nobody can see would leave the program waiting forever.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_Quit();
        error = "no display: cannot open a window (SDL found only its '" + driver + "' driver)" + tryDemo;
        return nullptr;
    }
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->Open(settings, error)) return nullptr;  // its destructor shuts SDL down again
    return backend;
}

}  // namespace backend
