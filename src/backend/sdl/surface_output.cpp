// The window surface's way to the window: the desktop windows' painter
// draws into the surface, and only the rectangles it painted are sent.
#include <algorithm>
#include <cstring>
#include <vector>

#include "backend/sdl/sdl_output.h"
#include "backend/window_painter.h"

namespace backend {

namespace {

// The 32-bit layout the palette lookup writes.
bool TakesRgb(const SDL_Surface* surface) {
    // Only four-byte pixels qualify, with red in bits 16 to 23, green in bits 8 to 15 and blue in
    // bits 0 to 7 of each 32-bit word, since the painter writes whole words in that order.
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0x00FF00 && f->Bmask == 0x0000FF;
}

// Show hands the page to the painter, Present paints what changed into the window surface and
// sends only those rectangles, and Overlay copies a box straight into the surface.
class SurfaceOutput : public SdlOutput {
public:
    explicit SurfaceOutput(SDL_Window* window) : window_(window) {}

    // Falls back to the window's size when SDL gives no surface, so a viewport can still be
    // measured.
    Extent DrawableSize() override {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface) return {surface->w, surface->h};
        Extent size;
        SDL_GetWindowSize(window_, &size.width, &size.height);
        return size;
    }

    void Show(const VisiblePage& page) override { painter_.Show(page); }

    void Present(const Viewport& viewport, bool everything) override {
        // SDL makes a new surface after the window's size changes; the
        // viewport must have been measured on this one.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        // A frame is skipped on a missing or differently laid out surface, or one whose size is
        // not the viewport's; SdlScreen::Present measures again when the sizes differ.
        if (!surface || !TakesRgb(surface) || !(Extent{surface->w, surface->h} == viewport.drawable)) return;
        if (!painter_.Prepare(viewport, everything || surface != surface_)) return;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        // Recorded only after the lock succeeds, so after a failed lock the next present still
        // paints the whole surface.
        surface_ = surface;
        // The painter takes its row stride in 32-bit pixels, while pitch is in bytes.
        const auto& painted = painter_.Paint(
            {static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4, {surface->w, surface->h}});
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        rects_.clear();
        for (const PixelRect& r : painted) rects_.push_back({r.x, r.y, r.width, r.height});
        if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
    }

    void Overlay(const BoxPicture& box, TPoint at) override {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface || !TakesRgb(surface)) return;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        // Clipped to the surface: a 300-wide box at X -50 on a 200-wide surface copies box columns
        // 50 to 249 into surface columns 0 to 199.
        const int left = std::max(at.X, 0), top = std::max(at.Y, 0);
        const int right = std::min(at.X + box.width, surface->w), bottom = std::min(at.Y + box.height, surface->h);
        for (int y = top; y < bottom; ++y)
            std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + std::size_t(y) * surface->pitch + left * 4,
                        &box.pixels[std::size_t(y - at.Y) * box.width + (left - at.X)], std::size_t(right - left) * 4);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        // A box wholly off the surface sends nothing.
        if (right > left && bottom > top) {
            const SDL_Rect rect{left, top, right - left, bottom - top};
            SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
        }
        // What was under the box is the page's no longer.
        painter_.Forget();
    }

    // Nothing here depends on a renderer, so its reset events leave nothing to rebuild.
    void Reset(const SDL_Event&) override {}

private:
    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // the surface last painted on
    WindowPainter painter_;
    std::vector<SDL_Rect> rects_;
};

}  // namespace

// On a missing surface or another pixel layout, returns nullptr with the reason in error;
// ChooseOutput then falls back to a software renderer unless the surface was forced.
std::unique_ptr<SdlOutput> MakeSurfaceOutput(SDL_Window* window, std::string& error) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        error = std::string("no window surface (SDL: ") + SDL_GetError() + ")";
        return nullptr;
    }
    if (!TakesRgb(surface)) {
        error = std::string("the window surface is ") + SDL_GetPixelFormatName(surface->format->format);
        return nullptr;
    }
    return std::make_unique<SurfaceOutput>(window);
}

}  // namespace backend
