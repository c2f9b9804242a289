// The in-window error box's little message loop: redraws after window
// events, ends at a click, Enter or a close request.
#include "backend/sdl/sdl_error_box.h"

#include <string_view>

#include "backend/sdl/sdl_keys.h"

namespace backend {

bool OwnErrorBoxForced() {
    const char* choice = SDL_getenv("ZENTIL_MESSAGE_BOX");
    return choice && std::string_view(choice) == "window";
}

void RunOwnErrorBox(SdlScreen& screen, const std::string& caption, const std::string& text) {
    screen.ShowBox(DrawErrorBox(caption, text, screen.DrawableSize()));
    for (;;) {
        SDL_Event e;
        // In slices, so that a signal's close request is seen (see WaitEvent).
        if (!SDL_WaitEventTimeout(&e, 250)) continue;
        switch (e.type) {
        case SDL_QUIT:
            // Left for the program's loop, which ends on it.
            SDL_PushEvent(&e);
            return;
        case SDL_MOUSEBUTTONDOWN: return;
        case SDL_KEYDOWN:
            if (IsModeSwitch(e.key.keysym)) {
                screen.ToggleMode();
                break;
            }
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) return;
            continue;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                SDL_PushEvent(&e);
                return;
            }
            screen.HandleEvent(e);
            break;
        default: screen.HandleEvent(e); continue;
        }
        // The window changed: the page again, and the box over it, laid out
        // for the window's size now.
        screen.ShowBox(DrawErrorBox(caption, text, screen.DrawableSize()));
    }
}

}  // namespace backend
