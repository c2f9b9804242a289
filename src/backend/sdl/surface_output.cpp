// The window surface's way to the window: the page mirrored as last sent,
// and only the window rectangles showing what differs from it drawn and
// sent, a few hundred pixels for a pointer move instead of the whole screen.
#include <algorithm>
#include <cstring>
#include <vector>

#include "backend/page_mirror.h"
#include "backend/page_scaler.h"
#include "backend/sdl/sdl_output.h"

namespace backend {

namespace {

// The 32-bit layout the palette lookup writes.
bool TakesRgb(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0x00FF00 && f->Bmask == 0x0000FF;
}

SDL_Rect ToSdl(const PixelRect& r) { return {r.x, r.y, r.width, r.height}; }

class SurfaceOutput : public SdlOutput {
public:
    explicit SurfaceOutput(SDL_Window* window) : window_(window) {}

    Extent DrawableSize() override {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface) return {surface->w, surface->h};
        Extent size;
        SDL_GetWindowSize(window_, &size.width, &size.height);
        return size;
    }

    void Show(const VisiblePage& page) override {
        mirror_.Show(page);
        pageChanged_ = true;
    }

    void Present(const Viewport& viewport, bool everything) override {
        // SDL makes a new surface after the window's size changes; the
        // viewport must have been measured on this one.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface || !TakesRgb(surface) || !(Extent{surface->w, surface->h} == viewport.drawable)) return;
        if (surface != surface_ || !(viewport.page == scaler_.Fitted().page) ||
            !(viewport.pageSize == scaler_.Fitted().pageSize)) {
            scaler_.Fit(viewport);
            everything = true;
        }
        std::vector<TRect> changes;
        if (pageChanged_ || everything) changes = mirror_.Update();
        pageChanged_ = false;
        if (!everything && changes.empty()) return;
        // A page of another size than the viewport was measured for waits
        // for the screen to measure again.
        if (!(Extent{mirror_.Width(), mirror_.Height()} == viewport.pageSize)) return;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        surface_ = surface;
        auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
        const int pitch = surface->pitch / 4;
        rects_.clear();
        if (everything) {
            for (int y = 0; y < surface->h; ++y) std::memset(pixels + std::size_t(y) * pitch, 0, std::size_t(surface->w) * 4);
            Draw({0, 0, mirror_.Width(), mirror_.Height()}, pixels, pitch);
            rects_.assign(1, SDL_Rect{0, 0, surface->w, surface->h});
        } else {
            for (const TRect& change : changes) {
                const PixelRect drawn = Draw(change, pixels, pitch);
                if (drawn.width > 0) rects_.push_back(ToSdl(drawn));
            }
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
    }

    void Overlay(const BoxPicture& box, TPoint at) override {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface || !TakesRgb(surface)) return;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        const int left = std::max(at.X, 0), top = std::max(at.Y, 0);
        const int right = std::min(at.X + box.width, surface->w), bottom = std::min(at.Y + box.height, surface->h);
        for (int y = top; y < bottom; ++y)
            std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + std::size_t(y) * surface->pitch + left * 4,
                        &box.pixels[std::size_t(y - at.Y) * box.width + (left - at.X)], std::size_t(right - left) * 4);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (right > left && bottom > top) {
            const SDL_Rect rect{left, top, right - left, bottom - top};
            SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
        }
        // What was under the box is the mirror's no longer.
        mirror_.Forget();
    }

    void Reset(const SDL_Event&) override {}

private:
    PixelRect Draw(const TRect& part, std::uint32_t* pixels, int pitch) {
        return scaler_.Draw(mirror_.Pixels(), mirror_.Width(), mirror_.Lookup(), part, pixels, pitch);
    }

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // the surface last drawn on
    bool pageChanged_ = true;
    PageMirror mirror_;
    PageScaler scaler_;
    std::vector<SDL_Rect> rects_;
};

}  // namespace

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
