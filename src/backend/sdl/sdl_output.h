// How a window's picture is drawn and sent to the screen: through SDL's
// renderer (the whole window redrawn from textures, which a GPU does at no
// cost) or straight into the window's surface (only the changed rectangles
// sent, for renderers that run on the processor).
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "backend/backend.h"
#include "backend/error_box.h"
#include "backend/viewport.h"

namespace backend {

class SdlOutput {
public:
    virtual ~SdlOutput() = default;

    // The size the window is drawn at, in pixels.
    virtual Extent DrawableSize() = 0;

    // Remembers the page to show; nothing is drawn until Present.
    virtual void Show(const VisiblePage& page) = 0;

    // Brings the window up to date with the page last shown, placed by
    // `viewport`: only what changed since the last present, or the whole
    // window when `everything` (a new size, an uncovered window, a box taken
    // away). A present with nothing new sends nothing.
    virtual void Present(const Viewport& viewport, bool everything) = 0;

    // Draws `box` at drawable point `at` over what the window shows, at once;
    // the page underneath is left as it is, and the next present of
    // everything takes the box away.
    virtual void Overlay(const BoxPicture& box, TPoint at) = 0;

    // The renderer's events that drop what it holds (targets or the device
    // reset); the next present draws everything anew.
    virtual void Reset(const SDL_Event& event) = 0;
};

// The renderer's way: a streaming texture for each page of a flip chain.
// Null, with the cause in `error`, when the renderer cannot be used.
std::unique_ptr<SdlOutput> MakeRendererOutput(SDL_Window* window, SDL_Renderer* renderer, std::string& error);

// The window surface's way; null when the surface cannot be had or has a
// pixel layout other than 32-bit 0x00RRGGBB.
std::unique_ptr<SdlOutput> MakeSurfaceOutput(SDL_Window* window, std::string& error);

}  // namespace backend
