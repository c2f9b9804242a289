// The SDL window: a streaming texture fed with the presenter's changed area
// and drawn nearest-neighbour into the one viewport rectangle.
#include "backend/sdl/sdl_screen.h"

namespace backend {

namespace {
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

std::string Cause(const char* what) { return std::string(what) + " (SDL: " + SDL_GetError() + ")"; }
}  // namespace

SdlScreen::~SdlScreen() {
    for (SDL_Texture* texture : textures_)
        if (texture) SDL_DestroyTexture(texture);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

bool SdlScreen::Open(const ScreenSettings& settings, std::string& error) {
    settings_ = settings;
    const int displays = SDL_GetNumVideoDisplays();
    if (displays < 1) {
        error = Cause("no display: cannot find the screen");
        return false;
    }
    if (settings.display >= displays) {
        error = "no display " + std::to_string(settings.display) + ": this screen has " + std::to_string(displays) +
                (displays == 1 ? " monitor" : " monitors") + ", counted from 0";
        return false;
    }
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(settings.display, &bounds) != 0) {
        error = Cause("no display: cannot find the screen's size");
        return false;
    }
    // Full screen is a borderless window over the display's bounds rather
    // than SDL's full-screen mode: desktop full-screen shows nothing on an X
    // server without a window manager, and the monitor's mode is never
    // changed.
    if (settings.mode == WindowMode::FullScreen)
        window_ = SDL_CreateWindow("Zentil", bounds.x, bounds.y, bounds.w, bounds.h,
                                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    else
        window_ = SDL_CreateWindow("Zentil", int(SDL_WINDOWPOS_CENTERED_DISPLAY(settings.display)),
                                   int(SDL_WINDOWPOS_CENTERED_DISPLAY(settings.display)), kWindowWidth, kWindowHeight,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window_) {
        error = Cause("no display: cannot open a window");
        return false;
    }
    // Asks a window manager, where there is one, for the keyboard.
    SDL_RaiseWindow(window_);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = Cause("cannot draw in the window");
        return false;
    }
    Measure();
    return MakeTexture(error);
}

bool SdlScreen::MakeTexture(std::string& error) {
    textureWidth_ = presenter_.Width();
    textureHeight_ = presenter_.Height();
    for (SDL_Texture*& texture : textures_) {
        if (texture) SDL_DestroyTexture(texture);
        // RGB888 is the 32-bit layout the software renderer copies without
        // converting; it ignores the unused top byte the presenter leaves 0.
        texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, textureWidth_,
                                    textureHeight_);
        if (!texture) {
            error = Cause("cannot make the page's texture");
            return false;
        }
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    }
    // New textures hold nothing: every frame goes up whole when next shown.
    presenter_.ForgetFrames();
    uploadAll_ = true;
    redraw_ = true;
    return true;
}

void SdlScreen::Measure() {
    Extent window, drawable;
    SDL_GetWindowSize(window_, &window.width, &window.height);
    if (SDL_GetRendererOutputSize(renderer_, &drawable.width, &drawable.height) != 0) drawable = window;
    viewport_ = FitPage(window, drawable, {presenter_.Width(), presenter_.Height()}, settings_.scale);
    redraw_ = true;
}

void SdlScreen::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: Measure(); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: redraw_ = true; break;
        default: break;
        }
    } else if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
        // The renderer may have dropped the texture's contents (or the
        // texture itself, after a device reset).
        std::string ignored;
        if (event.type == SDL_RENDER_DEVICE_RESET) MakeTexture(ignored);
        presenter_.ForgetFrames();
        uploadAll_ = true;
        redraw_ = true;
    }
}

void SdlScreen::Present() {
    if (pageChanged_ || uploadAll_) {
        FrameChange change = presenter_.Present();
        pageChanged_ = false;
        if (presenter_.Width() != textureWidth_ || presenter_.Height() != textureHeight_) {
            std::string ignored;
            if (!MakeTexture(ignored)) return;
            Measure();
        }
        if (uploadAll_) change = {0, 0, presenter_.Width(), presenter_.Height()};
        if (!change.Empty()) {
            const SDL_Rect rect{change.left, change.top, change.right - change.left, change.bottom - change.top};
            const std::uint32_t* first = presenter_.Frame() + std::size_t(change.top) * presenter_.Pitch() + change.left;
            SDL_UpdateTexture(textures_[presenter_.Slot()], &rect, first, presenter_.Pitch() * int(sizeof(std::uint32_t)));
        }
        uploadAll_ = false;
        // A flip shows the other frame even when nothing on it changed.
        if (!change.Empty() || presenter_.Slot() != shownSlot_) redraw_ = true;
        shownSlot_ = presenter_.Slot();
    }
    SDL_Texture* texture = textures_[presenter_.Slot()];
    if (!redraw_ || !texture) return;
    redraw_ = false;
    const PixelRect& page = viewport_.page;
    const SDL_Rect target{page.x, page.y, page.width, page.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

}  // namespace backend
