// The renderer's way to the window: the presenter's frames in streaming
// textures, fed with the changed rectangles, and the whole window drawn again
// from them whenever anything shows differently.
#include <algorithm>
#include <vector>

#include "backend/presenter.h"
#include "backend/sdl/sdl_output.h"

namespace backend {

namespace {

std::string Cause(const char* what) { return std::string(what) + " (SDL: " + SDL_GetError() + ")"; }

class RendererOutput : public SdlOutput {
public:
    RendererOutput(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
    ~RendererOutput() override {
        for (SDL_Texture* texture : textures_)
            if (texture) SDL_DestroyTexture(texture);
        if (box_) SDL_DestroyTexture(box_);
        SDL_DestroyRenderer(renderer_);
    }

    bool MakeTextures(std::string& error) {
        textureWidth_ = presenter_.Width();
        textureHeight_ = presenter_.Height();
        for (SDL_Texture*& texture : textures_) {
            if (texture) SDL_DestroyTexture(texture);
            // RGB888 is the 32-bit layout the software renderer copies
            // without converting; it ignores the unused top byte the
            // presenter leaves 0.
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
        return true;
    }

    Extent DrawableSize() override {
        Extent size;
        if (SDL_GetRendererOutputSize(renderer_, &size.width, &size.height) != 0)
            SDL_GetWindowSize(window_, &size.width, &size.height);
        return size;
    }

    void Show(const VisiblePage& page) override {
        presenter_.Show(page);
        pageChanged_ = true;
    }

    void Present(const Viewport& viewport, bool everything) override {
        bool redraw = everything || box_;
        if (pageChanged_ || uploadAll_) redraw |= Upload();
        SDL_Texture* texture = textures_[presenter_.Slot()];
        if (!redraw || !texture) return;
        if (box_) {
            SDL_DestroyTexture(box_);
            box_ = nullptr;
        }
        DrawPage(viewport);
        SDL_RenderPresent(renderer_);
    }

    void Overlay(const BoxPicture& box, TPoint at) override {
        if (box_) SDL_DestroyTexture(box_);
        box_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, box.width, box.height);
        if (!box_) return;
        SDL_UpdateTexture(box_, nullptr, box.pixels.data(), box.width * int(sizeof(std::uint32_t)));
        DrawPage(lastViewport_);
        const SDL_Rect target{at.X, at.Y, box.width, box.height};
        SDL_RenderCopy(renderer_, box_, nullptr, &target);
        SDL_RenderPresent(renderer_);
    }

    void Reset(const SDL_Event& event) override {
        // The renderer may have dropped the textures' contents (or the
        // textures themselves, after a device reset).
        std::string ignored;
        if (event.type == SDL_RENDER_DEVICE_RESET) MakeTextures(ignored);
        presenter_.ForgetFrames();
        uploadAll_ = true;
    }

private:
    // Brings the texture of the page on show up to date; true when the
    // window shows something different now.
    bool Upload() {
        std::vector<TRect> changes = presenter_.Present();
        pageChanged_ = false;
        if (presenter_.Width() != textureWidth_ || presenter_.Height() != textureHeight_) {
            std::string ignored;
            if (!MakeTextures(ignored)) return false;
        }
        if (uploadAll_) changes.assign(1, TRect{0, 0, presenter_.Width(), presenter_.Height()});
        uploadAll_ = false;
        for (const TRect& change : changes) {
            const SDL_Rect rect{change.Left, change.Top, change.Right - change.Left, change.Bottom - change.Top};
            const std::uint32_t* first = presenter_.Frame() + std::size_t(change.Top) * presenter_.Pitch() + change.Left;
            SDL_UpdateTexture(textures_[presenter_.Slot()], &rect, first, presenter_.Pitch() * int(sizeof(std::uint32_t)));
        }
        // A flip shows the other frame even when nothing on it changed.
        const bool shown = !changes.empty() || presenter_.Slot() != shownSlot_;
        shownSlot_ = presenter_.Slot();
        return shown;
    }

    void DrawPage(const Viewport& viewport) {
        lastViewport_ = viewport;
        const PixelRect& page = viewport.page;
        const SDL_Rect target{page.x, page.y, page.width, page.height};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (SDL_Texture* texture = textures_[presenter_.Slot()]) SDL_RenderCopy(renderer_, texture, nullptr, &target);
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* textures_[2] = {};  // one for each of the presenter's frames
    SDL_Texture* box_ = nullptr;     // a box laid over the page, while it is up
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    Presenter presenter_;
    Viewport lastViewport_;
    int shownSlot_ = -1;  // the presenter's frame the window shows
    bool pageChanged_ = true;
    bool uploadAll_ = true;  // the texture does not hold the frame
};

}  // namespace

std::unique_ptr<SdlOutput> MakeRendererOutput(SDL_Window* window, SDL_Renderer* renderer, std::string& error) {
    auto output = std::make_unique<RendererOutput>(window, renderer);
    if (!output->MakeTextures(error)) return nullptr;
    return output;
}

}  // namespace backend
