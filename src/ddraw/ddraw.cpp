// Our DirectDraw over 8-bit surfaces in memory: reference counting, the
// flip chain, the calls and their result codes. The pixel stores of
// off-screen surfaces are in pixel_store.cpp, the changed-area record in
// changed_areas.h.
#include "ddraw/ddraw.h"

#include <algorithm>
#include <new>

#include "backend/backend.h"
#include "ddraw/blit.h"
#include "ddraw/changed_areas.h"

namespace {
DirectDrawCounts live;

// Largest off-screen surface we make: far beyond any picture of the toy,
// small enough that a hostile size cannot exhaust memory.
constexpr std::int64_t kMaxSurfacePixels = std::int64_t(64) << 20;
constexpr int kMaxSide = 32768;

// A rectangle that lies inside a surface of the given size; right and
// bottom exclusive, empty rectangles allowed.
bool Inside(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, int width, int height) {
    return left >= 0 && top >= 0 && left <= right && top <= bottom && right <= width && bottom <= height;
}
}  // namespace

DirectDrawCounts LiveDirectDrawObjects() { return live; }

std::uint32_t IRefCounted::Release() {
    if (refs_ == 0) return 0;
    if (--refs_ == 0) {
        delete this;
        return 0;
    }
    return refs_;
}

// ---- palette ----

IDirectDrawPalette::IDirectDrawPalette(const PALETTEENTRY* entries) {
    std::copy(entries, entries + 256, entries_.begin());
    ++live.palettes;
}

IDirectDrawPalette::~IDirectDrawPalette() { --live.palettes; }

// ---- surface ----

// The two pixel buffers of a flip chain; `front` is the one on show.
struct IDirectDrawSurface::Chain {
    Chain(int width, int height) : changed(width, height) {}
    std::vector<std::uint8_t> pages[2];
    int front = 0;
    ChangedAreas changed;  // by buffer
    bool drawn = false;    // something was written to either page since the chain was made
};

IDirectDrawSurface::IDirectDrawSurface(IDirectDraw* owner, int width, int height)
    : owner_(owner), width_(width), height_(height), pixels_(owner->spareStores_) {
    owner_->AddRef();
    ++live.surfaces;
}

IDirectDrawSurface::~IDirectDrawSurface() {
    if (chain_ && !isBack_) {
        // The chain goes as a whole: tell the display first, since the
        // page it shows is about to be freed.
        if (owner_->primary_ == this) {
            owner_->primary_ = nullptr;
            backend::Current().ShowPage({});
        }
        delete attached_;
    }
    pixels_.Drop();  // while the owner, who keeps the spare stores, is sure to exist
    if (palette_) palette_->Release();
    --live.surfaces;
    owner_->Release();
}

// Pixels are made at their first use: a surface that nothing draws on or
// reads (the screen's spare page) costs neither memory nor clearing.
const std::uint8_t* IDirectDrawSurface::MakeData() const {
    if (!chain_) return pixels_.Make(std::size_t(width_) * std::size_t(height_));
    std::vector<std::uint8_t>& page = chain_->pages[chain_->front ^ (isBack_ ? 1 : 0)];
    if (page.empty()) page.assign(std::size_t(width_) * std::size_t(height_), 0);
    return page.data();
}

inline const std::uint8_t* IDirectDrawSurface::Data() const {
    if (const std::uint8_t* made = pixels_.Data()) return made;
    if (chain_) {
        const std::vector<std::uint8_t>& page = chain_->pages[chain_->front ^ (isBack_ ? 1 : 0)];
        if (!page.empty()) return page.data();
    }
    return MakeData();
}

inline std::uint8_t* IDirectDrawSurface::WritableData(bool whole) {
    if (pixels_.Data()) return pixels_.Writable(whole);
    return const_cast<std::uint8_t*>(Data());
}

bool IDirectDrawSurface::ShareWhole(IDirectDrawSurface* source) {
    // Pages keep their own buffers, and a surface whose pixels GDI holds
    // must neither lend them nor take others.
    if (chain_ || source->chain_ || dc_ || source->dc_) return false;
    if (width_ != source->width_ || height_ != source->height_) return false;
    if (source == this) return true;  // a surface copied onto itself stays as it is
    source->Data();
    pixels_.ShareFrom(source->pixels_);
    return true;
}

std::span<const std::uint8_t> IDirectDrawSurface::Pixels() const {
    return {Data(), std::size_t(width_) * std::size_t(height_)};
}

std::span<std::uint8_t> IDirectDrawSurface::MutablePixels() {
    Wrote({0, 0, width_, height_});
    return {WritableData(false), std::size_t(width_) * std::size_t(height_)};
}

inline void IDirectDrawSurface::Wrote(const TRect& area) {
    if (!chain_) return;
    chain_->changed.Wrote(chain_->front ^ (isBack_ ? 1 : 0), area);
    chain_->drawn = true;
}

bool IDirectDrawSurface::IsVisible() const { return chain_ && !isBack_ && owner_->primary_ == this; }

void IDirectDrawSurface::TouchedVisible() {
    if (IsVisible()) owner_->ShowVisible();
}

HRESULT IDirectDrawSurface::BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, const TRect* sourceRect,
                                    DWORD flags) {
    if (!source) return DDERR_INVALIDPARAMS;
    TRect r = sourceRect ? *sourceRect : TRect{0, 0, source->width_, source->height_};
    // No clipping: a copy that does not lie wholly inside both surfaces is
    // refused and draws nothing.
    if (!Inside(r.Left, r.Top, r.Right, r.Bottom, source->width_, source->height_)) return DDERR_INVALIDRECT;
    const int w = r.Right - r.Left;
    const int h = r.Bottom - r.Top;
    if (!Inside(x, y, std::int64_t(x) + w, std::int64_t(y) + h, width_, height_)) return DDERR_INVALIDRECT;

    const bool keyed = (flags & DDBLTFAST_SRCCOLORKEY) && source->keyIndex_ >= 0;
    const bool whole = !keyed && x == 0 && y == 0 && w == width_ && h == height_;
    if (whole && ShareWhole(source)) return DD_OK;
    blit::View dest{WritableData(whole) + std::ptrdiff_t(y) * width_ + x, width_};
    blit::ConstView from{source->Data() + std::ptrdiff_t(r.Top) * source->width_ + r.Left, source->width_};
    if (keyed)
        blit::CopyKeyed(dest, from, w, h, std::uint8_t(source->keyIndex_));
    else
        blit::Copy(dest, from, w, h);
    if (w > 0 && h > 0) {
        Wrote({int(x), int(y), int(x) + w, int(y) + h});
        TouchedVisible();
    }
    return DD_OK;
}

HRESULT IDirectDrawSurface::Blt(const TRect* destRect, IDirectDrawSurface* /*source*/, const TRect* /*sourceRect*/,
                                DWORD flags, const DDBLTFX* fx) {
    // Only the colour fill is used; it needs no source.
    if (!(flags & DDBLT_COLORFILL) || !fx || fx->dwSize != DDBLTFX_SIZE) return DDERR_INVALIDPARAMS;
    TRect r = destRect ? *destRect : TRect{0, 0, width_, height_};
    if (!Inside(r.Left, r.Top, r.Right, r.Bottom, width_, height_)) return DDERR_INVALIDRECT;
    const bool whole = r.Left == 0 && r.Top == 0 && r.Right == width_ && r.Bottom == height_;
    blit::Fill({WritableData(whole) + std::ptrdiff_t(r.Top) * width_ + r.Left, width_}, r.Right - r.Left,
               r.Bottom - r.Top, std::uint8_t(fx->dwFillColor));
    Wrote({r.Left, r.Top, r.Right, r.Bottom});
    TouchedVisible();
    return DD_OK;
}

HRESULT IDirectDrawSurface::Flip(IDirectDrawSurface* targetOverride, DWORD /*flags*/) {
    if (!chain_ || isBack_) return DDERR_GENERIC;
    if (targetOverride && targetOverride != attached_) return DDERR_INVALIDPARAMS;
    // The pages exchange what they hold; the surfaces keep their roles.
    chain_->front ^= 1;
    TouchedVisible();
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetAttachedSurface(const DDSCAPS* caps, IDirectDrawSurface** attached) {
    if (!caps || !attached) return DDERR_INVALIDPARAMS;
    if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || !attached_) return DDERR_NOTFOUND;
    // The back page lives and dies with its chain; its reference is not
    // counted, and no caller releases it on its own.
    *attached = attached_;
    return DD_OK;
}

HRESULT IDirectDrawSurface::SetColorKey(DWORD flags, const DDCOLORKEY* key) {
    if (!(flags & DDCKEY_SRCBLT)) return DDERR_UNSUPPORTED;
    if (!key) {
        keyIndex_ = -1;
        return DD_OK;
    }
    if (key->dwColorSpaceLowValue != key->dwColorSpaceHighValue) return DDERR_UNSUPPORTED;
    const DWORD value = key->dwColorSpaceLowValue;
    // A key is a pixel value, here a palette index. A key wider than the
    // pixel (the pictures' $FFFFFF, "their white") is taken as a GDI colour
    // (red in the low byte) and matched to the index that the same colour
    // goes to when a picture is copied in under the display palette in force:
    // exactly the index the picture's white pixels were given, so white is
    // transparent wherever the palette keeps it.
    keyIndex_ = value <= 0xFF ? int(value) : NearestPaletteIndex(owner_->displayPalette_, value & 0xFFFFFF);
    return DD_OK;
}

HRESULT IDirectDrawSurface::SetPalette(IDirectDrawPalette* palette) {
    if (palette) palette->AddRef();
    if (palette_) palette_->Release();
    palette_ = palette;
    if (IsVisible() && palette) {
        owner_->displayPalette_ = palette->Entries();
        owner_->ShowVisible();
    }
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetDC(HDC* dc) {
    if (!dc) return DDERR_INVALIDPARAMS;
    if (dc_) return DDERR_DCALREADYCREATED;
    dc_ = std::make_unique<DeviceContext>();
    dc_->pixels = WritableData(false);
    dc_->width = width_;
    dc_->height = height_;
    dc_->pitch = width_;
    dc_->palette = owner_->displayPalette_;
    *dc = dc_.get();
    return DD_OK;
}

HRESULT IDirectDrawSurface::ReleaseDC(HDC dc) {
    if (!dc_ || dc != dc_.get()) return DDERR_NODC;
    dc_.reset();
    Wrote({0, 0, width_, height_});  // GDI may have drawn anywhere
    TouchedVisible();
    return DD_OK;
}

// ---- the DirectDraw object ----

HRESULT DirectDrawCreate(void* /*guid*/, IDirectDraw** object, void* outer) {
    if (!object || outer) return DDERR_INVALIDPARAMS;
    *object = new IDirectDraw;
    ++live.objects;
    return DD_OK;
}

IDirectDraw::~IDirectDraw() { --live.objects; }

HRESULT IDirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
    if ((flags & (DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE)) != (DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE)) return DDERR_UNSUPPORTED;
    window_ = window;
    return DD_OK;
}

HRESULT IDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
    if (bitsPerPixel != 8 || width == 0 || height == 0 || width > 4096 || height > 4096) return DDERR_UNSUPPORTED;
    modeWidth_ = width;
    modeHeight_ = height;
    modeBits_ = bitsPerPixel;
    modeSet_ = true;
    ShowVisible();
    return DD_OK;
}

HRESULT IDirectDraw::RestoreDisplayMode() {
    modeSet_ = false;
    backend::Current().ShowPage({});
    return DD_OK;
}

HRESULT IDirectDraw::GetDisplayMode(DDSURFACEDESC* desc) {
    if (!desc || desc->dwSize != DDSURFACEDESC_SIZE) return DDERR_INVALIDPARAMS;
    desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    desc->dwWidth = modeSet_ ? modeWidth_ : 0;
    desc->dwHeight = modeSet_ ? modeHeight_ : 0;
    desc->dwBitsPerPixel = modeSet_ ? modeBits_ : 0;
    desc->lPitch = LONG(desc->dwWidth);
    return modeSet_ ? DD_OK : DDERR_GENERIC;
}

HRESULT IDirectDraw::CreateSurface(const DDSURFACEDESC* desc, IDirectDrawSurface** surface, void* outer) {
    if (!desc || !surface || outer || desc->dwSize != DDSURFACEDESC_SIZE || !(desc->dwFlags & DDSD_CAPS))
        return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    const DWORD caps = desc->ddsCaps.dwCaps;
    try {
        if (caps & DDSCAPS_PRIMARYSURFACE) {
            if (!modeSet_ || primary_) return DDERR_GENERIC;
            const bool flipChain = (caps & DDSCAPS_FLIP) && (caps & DDSCAPS_COMPLEX) &&
                                   (desc->dwFlags & DDSD_BACKBUFFERCOUNT) && desc->dwBackBufferCount == 1;
            if (!flipChain) return DDERR_UNSUPPORTED;
            const int w = int(modeWidth_), h = int(modeHeight_);
            auto chain = std::make_shared<IDirectDrawSurface::Chain>(w, h);
            auto* primary = new IDirectDrawSurface(this, w, h);
            auto* back = new IDirectDrawSurface(this, w, h);
            primary->chain_ = back->chain_ = chain;
            back->isBack_ = true;
            primary->attached_ = back;
            primary_ = primary;
            *surface = primary;
            ShowVisible();
            return DD_OK;
        }
        if (!(caps & DDSCAPS_OFFSCREENPLAIN) || (desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT))
            return DDERR_INVALIDPARAMS;
        if (desc->dwWidth == 0 || desc->dwHeight == 0) return DDERR_INVALIDPARAMS;
        if (desc->dwWidth > DWORD(kMaxSide) || desc->dwHeight > DWORD(kMaxSide) ||
            std::int64_t(desc->dwWidth) * desc->dwHeight > kMaxSurfacePixels)
            return DDERR_OUTOFMEMORY;
        *surface = new IDirectDrawSurface(this, int(desc->dwWidth), int(desc->dwHeight));
        return DD_OK;
    } catch (const std::bad_alloc&) {
        return DDERR_OUTOFMEMORY;
    }
}

HRESULT IDirectDraw::CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette,
                                   void* outer) {
    if (!(flags & DDPCAPS_8BIT) || !entries || !palette || outer) return DDERR_INVALIDPARAMS;
    *palette = new IDirectDrawPalette(entries);
    return DD_OK;
}

void IDirectDraw::ShowVisible() {
    if (!primary_ || !modeSet_) return;
    IDirectDrawSurface::Chain& chain = *primary_->chain_;
    const TRect changed = chain.changed.Take(chain.front);
    backend::VisiblePage page{primary_->Data(), primary_->width_, primary_->height_, primary_->width_,
                              displayPalette_.data()};
    page.changeKnown = true;
    page.changed = changed;
    page.drawn = chain.drawn;
    backend::Current().ShowPage(page);
}
