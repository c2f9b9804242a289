// The window and what is drawn in it: the page, scaled into the viewport
// with black bars, presented once per batch of changes.
#pragma once

#include <SDL.h>

#include <string>

#include "backend/backend.h"
#include "backend/presenter.h"
#include "backend/sdl/sdl_backend.h"
#include "backend/viewport.h"

namespace backend {

class SdlScreen {
public:
    SdlScreen() = default;
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // Opens the window as `settings` say: borderless over the chosen display,
    // or an 800 x 600 window centred on it. SDL's video must be running. On
    // failure returns false with the cause in `error`.
    bool Open(const ScreenSettings& settings, std::string& error);

    // Remembers what to show; nothing is drawn until Present.
    void Show(const VisiblePage& page) {
        presenter_.Show(page);
        pageChanged_ = true;
    }
    // Draws the page if it changed or the window needs drawing again; a
    // present with nothing new costs nothing.
    void Present();

    // Reacts to SDL's window and renderer events: a new size, an uncovered
    // window, lost textures.
    void HandleEvent(const SDL_Event& event);
    // The window was covered by something we could not redraw under.
    void Damaged() { redraw_ = true; }

    SDL_Window* Window() const { return window_; }
    const Viewport& View() const { return viewport_; }

private:
    void Measure();
    bool MakeTexture(std::string& error);

    ScreenSettings settings_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* textures_[2] = {};  // one for each of the presenter's frames
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    Presenter presenter_;
    Viewport viewport_;
    int shownSlot_ = -1;  // the presenter's frame the window shows
    bool pageChanged_ = true;
    bool uploadAll_ = true;  // the texture does not hold the frame
    bool redraw_ = true;     // the window does not show the texture
};

}  // namespace backend
