// The SDL2 backend: SDL's events turned into the desktop windows' input
// records, taken as the program's events in page coordinates, and the page
// presented just before the program looks for the next event, so each
// handler's result reaches the screen once.
#include "backend/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string>

#include "backend/sdl/sdl_error_box.h"
#include "backend/sdl/sdl_keys.h"
#include "backend/sdl/sdl_screen.h"
#include "backend/input_queue.h"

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
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) Translate(e);
        return input_.Take(screen_->View(), event);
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
        input_.Warped(target, nowX != target.X || nowY != target.Y);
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
        input_.ForgetWarp();
        screen_->Damaged();
    }

private:
    static WindowInput Pointer(WindowInput::Kind kind, int x, int y) {
        return {.kind = kind, .x = x, .y = y, .shift = ShiftStateOf(Uint16(SDL_GetModState()))};
    }

    // Queues what the event means for the program; the window's own
    // business (its size, Alt+Enter) is done on the way.
    void Translate(const SDL_Event& e) {
        using Kind = WindowInput::Kind;
        switch (e.type) {
        case SDL_QUIT: input_.Push({.kind = Kind::Close}); return;
        case SDL_USEREVENT: input_.Push({.kind = Kind::Answered}); return;
        case SDL_MOUSEMOTION: input_.Push(Pointer(Kind::Move, e.motion.x, e.motion.y)); return;
        case SDL_MOUSEBUTTONDOWN: {
            const std::optional<TMouseButton> button = e.button.button == SDL_BUTTON_LEFT     ? TMouseButton::mbLeft
                                                 : e.button.button == SDL_BUTTON_RIGHT  ? TMouseButton::mbRight
                                                 : e.button.button == SDL_BUTTON_MIDDLE ? std::optional(TMouseButton::mbMiddle)
                                                                                        : std::nullopt;
            if (!button) return;
            WindowInput down = Pointer(Kind::Down, e.button.x, e.button.y);
            down.button = *button;
            input_.Push(down);
            return;
        }
        case SDL_KEYDOWN: {
            // Alt+Enter belongs to the desktop, as the window manager's keys
            // do: it switches the window's mode and the form never sees it.
            if (IsModeSwitch(e.key.keysym)) {
                if (!e.key.repeat) screen_->ToggleMode();
                return;
            }
            // Held keys repeat as further key-downs, as the platform's key
            // messages do.
            const TVirtualKey key = VirtualKey(e.key.keysym.sym);
            if (key != 0) input_.Push({.kind = Kind::Key, .key = key, .shift = ShiftStateOf(e.key.keysym.mod)});
            return;
        }
        case SDL_WINDOWEVENT:
            // The window's close button asks the form to close, as a close
            // request does.
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                input_.Push({.kind = Kind::Close});
                return;
            }
            screen_->HandleEvent(e);
            return;
        default:
            // Window and renderer events are the screen's business; focus
            // changes are nobody's.
            screen_->HandleEvent(e);
            return;
        }
    }

    std::optional<SdlScreen> screen_;
    InputQueue input_;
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
