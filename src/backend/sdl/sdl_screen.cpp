// The SDL window: where it is, how big, and which way its picture is drawn.
#include "backend/sdl/sdl_screen.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace backend {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, for glGetString

std::string Cause(const char* what) { return std::string(what) + " (SDL: " + SDL_GetError() + ")"; }

// Whether the renderer draws on the processor: SDL's own software renderer,
// or OpenGL on a software rasteriser (as on a virtual X server, in many
// virtual machines and remote desktops), which SDL calls accelerated.
bool DrawsInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    // The renderer's context is current once it is made.
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    const std::string_view gl(reinterpret_cast<const char*>(name));
    for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
        if (gl.find(soft) != std::string_view::npos) return true;
    return false;
}

}  // namespace

SdlScreen::~SdlScreen() {
    output_.reset();
    if (window_) SDL_DestroyWindow(window_);
}

bool SdlScreen::Open(const ScreenSettings& settings, std::string& error) {
    settings_ = settings;
    mode_ = settings.mode;
    const int displays = SDL_GetNumVideoDisplays();
    if (displays < 1) {
        error = Cause("no display: cannot find the screen");
        return false;
    }
    if (settings.display >= displays) {
        error = NoSuchDisplay(settings.display, displays);
        return false;
    }
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(settings.display, &bounds) != 0) {
        error = Cause("no display: cannot find the screen's size");
        return false;
    }
    windowed_ = {bounds.x + (bounds.w - kWindowSize.width) / 2, bounds.y + (bounds.h - kWindowSize.height) / 2,
                 kWindowSize.width, kWindowSize.height};
    // Full screen is a borderless window over the display's bounds rather
    // than SDL's full-screen mode: desktop full-screen shows nothing on an X
    // server without a window manager, and the monitor's mode is never
    // changed.
    if (mode_ == WindowMode::FullScreen)
        window_ = SDL_CreateWindow(kWindowTitle, bounds.x, bounds.y, bounds.w, bounds.h,
                                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    else
        window_ = SDL_CreateWindow(kWindowTitle, windowed_.x, windowed_.y, windowed_.w, windowed_.h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window_) {
        error = Cause("no display: cannot open a window");
        return false;
    }
    // Asks a window manager, where there is one, for the keyboard.
    SDL_RaiseWindow(window_);
    if (!ChooseOutput(error)) return false;
    Measure();
    return true;
}

bool SdlScreen::ChooseOutput(std::string& error) {
    // ZENTIL_PRESENT=renderer or =surface chooses the way for comparing them.
    const char* forced = SDL_getenv("ZENTIL_PRESENT");
    const std::string_view choice = forced ? forced : "";
    SDL_Renderer* renderer = nullptr;
    if (choice != "surface") {
        renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer || (choice != "renderer" && DrawsInSoftware(renderer))) {
        if (renderer) SDL_DestroyRenderer(renderer);
        // The window surface must be the X server's own image of the window,
        // not a texture SDL would otherwise put behind it and redraw whole.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        std::string surfaceError;
        output_ = MakeSurfaceOutput(window_, surfaceError);
        if (output_) return true;
        if (choice == "surface") {
            error = "cannot draw in the window: " + surfaceError;
            return false;
        }
        renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        error = Cause("cannot draw in the window");
        return false;
    }
    output_ = MakeRendererOutput(window_, renderer, error);
    return output_ != nullptr;
}

void SdlScreen::Measure() {
    Extent window;
    SDL_GetWindowSize(window_, &window.width, &window.height);
    viewport_ = FitPage(window, output_->DrawableSize(), pageSize_, settings_.scale);
    redraw_ = true;
}

void SdlScreen::Show(const VisiblePage& page) {
    // Until the program first draws, the output shows black (ShowsBlack),
    // and the page's size is not yet the one to fit.
    output_->Show(page);
    if (page.pixels && page.drawn && (page.width != pageSize_.width || page.height != pageSize_.height)) {
        pageSize_ = {page.width, page.height};
        Measure();
    }
}

void SdlScreen::Present() {
    // The window's size may have changed before its event came.
    if (!(output_->DrawableSize() == viewport_.drawable)) Measure();
    output_->Present(viewport_, redraw_);
    redraw_ = false;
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
        output_->Reset(event);
        redraw_ = true;
    }
}

void SdlScreen::ToggleMode() {
    if (mode_ == WindowMode::FullScreen) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowResizable(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        mode_ = WindowMode::Window;
    } else {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        // The full screen of the monitor the window is on now.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &bounds) != 0) return;
        SDL_SetWindowResizable(window_, SDL_FALSE);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        mode_ = WindowMode::FullScreen;
    }
    SDL_RaiseWindow(window_);
    // The size event follows too, but the mouse must map through the new
    // viewport from the next event on.
    Measure();
}

void SdlScreen::ShowBox(const BoxPicture& box) {
    output_->Present(viewport_, true);
    redraw_ = true;  // the box goes with the next present
    const Extent room = viewport_.drawable;
    output_->Overlay(box, {std::max((room.width - box.width) / 2, 0), std::max((room.height - box.height) / 2, 0)});
}

}  // namespace backend
