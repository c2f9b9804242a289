// The window and what is drawn in it: the page, scaled into the viewport
// with black bars, presented once per batch of changes; over the whole
// screen or in a window of its own, switched at any time.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "backend/backend.h"
#include "backend/error_box.h"
#include "backend/sdl/sdl_backend.h"
#include "backend/sdl/sdl_output.h"
#include "backend/desktop_window.h"
#include "backend/viewport.h"

namespace backend {

class SdlScreen {
public:
    SdlScreen() = default;
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // Opens the window as `settings` say: borderless over the chosen display,
    // or an 800 x 600 window centred on it, and picks the way to draw (see
    // sdl_output.h). SDL's video must be running. On failure returns false
    // with the cause in `error`.
    bool Open(const ScreenSettings& settings, std::string& error);

    // Remembers what to show; nothing is drawn until Present. Pages nothing
    // has been drawn on yet show black.
    void Show(const VisiblePage& page);
    // Draws what changed, or everything when the window needs it; a present
    // with nothing new costs nothing.
    void Present();

    // Reacts to SDL's window and renderer events: a new size, an uncovered
    // window, lost textures.
    void HandleEvent(const SDL_Event& event);
    // The window was covered by something we could not redraw under.
    void Damaged() { redraw_ = true; }

    // Full screen to window or back; the page keeps its place under the
    // pointer's mapping through the new viewport.
    void ToggleMode();

    // Draws `box` centred over the window as it is now shown, until the next
    // present of everything.
    void ShowBox(const BoxPicture& box);

    SDL_Window* Window() const { return window_; }
    const Viewport& View() const { return viewport_; }
    Extent DrawableSize() const { return viewport_.drawable; }

private:
    bool ChooseOutput(std::string& error);
    void Measure();

    ScreenSettings settings_;
    WindowMode mode_ = WindowMode::FullScreen;
    SDL_Rect windowed_{};  // where the window goes when it leaves the full screen
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlOutput> output_;
    Viewport viewport_;
    Extent pageSize_ = kWindowSize;
    bool redraw_ = true;  // the window does not show the page
};

}  // namespace backend
