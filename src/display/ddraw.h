// Our DirectDraw: the operations, flags and values the display classes use,
// over 8-bit surfaces held in memory. No caller tests a result; a refused
// call changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/wintypes.h"
#include "platform/gdi.h"

// Results.
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = HRESULT(0x80004005u);
constexpr HRESULT DDERR_INVALIDPARAMS = HRESULT(0x80070057u);
constexpr HRESULT DDERR_INVALIDRECT = HRESULT(0x88760096u);
constexpr HRESULT DDERR_OUTOFMEMORY = HRESULT(0x8007000Eu);
constexpr HRESULT DDERR_UNSUPPORTED = HRESULT(0x80004001u);
constexpr HRESULT DDERR_NOTFOUND = HRESULT(0x887600FFu);
constexpr HRESULT DDERR_DCALREADYCREATED = HRESULT(0x8876026Cu);
constexpr HRESULT DDERR_NODC = HRESULT(0x88760245u);

// SetCooperativeLevel.
constexpr DWORD DDSCL_FULLSCREEN = 0x1;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;
// DDSURFACEDESC.dwFlags.
constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
// DDSCAPS.dwCaps.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
// CreatePalette.
constexpr DWORD DDPCAPS_8BIT = 0x4;
constexpr DWORD DDPCAPS_ALLOW256 = 0x40;
// SetColorKey.
constexpr DWORD DDCKEY_SRCBLT = 0x8;
// Blt.
constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_WAIT = 0x1000000;
// BltFast.
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x0;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x1;
constexpr DWORD DDBLTFAST_WAIT = 0x10;
// Flip.
constexpr DWORD DDFLIP_WAIT = 0x1;

// The sizes callers put in dwSize.
constexpr DWORD DDSURFACEDESC_SIZE = 108;
constexpr DWORD DDBLTFX_SIZE = 100;

struct DDSCAPS {
    DWORD dwCaps = 0;
};

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue = 0;
    DWORD dwColorSpaceHighValue = 0;
};

struct DDSURFACEDESC {
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dwHeight = 0;
    DWORD dwWidth = 0;
    LONG lPitch = 0;
    DWORD dwBackBufferCount = 0;
    DWORD dwBitsPerPixel = 0;  // filled by GetDisplayMode
    DDSCAPS ddsCaps;
};

// The description of a plain off-screen surface of the display's format:
// what every picture and save surface is made from.
inline DDSURFACEDESC OffscreenSurfaceDesc(DWORD width, DWORD height) {
    DDSURFACEDESC desc{};
    desc.dwSize = DDSURFACEDESC_SIZE;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = width;
    desc.dwHeight = height;
    return desc;
}

struct DDBLTFX {
    DWORD dwSize = 0;
    DWORD dwFillColor = 0;
};

using HWND = const void*;

class IDirectDraw;

// Reference counting as the platform's interfaces have it: whoever gets an
// interface holds one reference and gives it back once with Release.
class IRefCounted {
public:
    std::uint32_t AddRef() { return ++refs_; }
    std::uint32_t Release();
    std::uint32_t RefCount() const { return refs_; }

protected:
    IRefCounted() = default;
    virtual ~IRefCounted() = default;

private:
    std::uint32_t refs_ = 1;
};

class IDirectDrawPalette : public IRefCounted {
public:
    const std::array<PALETTEENTRY, 256>& Entries() const { return entries_; }

private:
    friend class IDirectDraw;
    explicit IDirectDrawPalette(const PALETTEENTRY* entries);
    ~IDirectDrawPalette() override;
    std::array<PALETTEENTRY, 256> entries_{};
};

// One 8-bit surface. The primary page of a flip chain and its attached back
// page hold their pixels in two buffers that Flip exchanges.
class IDirectDrawSurface : public IRefCounted {
public:
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, const TRect* sourceRect, DWORD flags);
    HRESULT Blt(const TRect* destRect, IDirectDrawSurface* source, const TRect* sourceRect, DWORD flags,
                const DDBLTFX* fx);
    HRESULT Flip(IDirectDrawSurface* targetOverride, DWORD flags);
    HRESULT GetAttachedSurface(const DDSCAPS* caps, IDirectDrawSurface** attached);
    HRESULT SetColorKey(DWORD flags, const DDCOLORKEY* key);
    HRESULT SetPalette(IDirectDrawPalette* palette);
    HRESULT GetDC(HDC* dc);
    HRESULT ReleaseDC(HDC dc);

    // Our own read-back, for the backends, tools and tests.
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::span<const std::uint8_t> Pixels() const;
    std::span<std::uint8_t> MutablePixels();
    std::span<const std::uint8_t> Row(int y) const { return Pixels().subspan(std::size_t(y) * width_, width_); }
    // The palette index that keyed copies from this surface skip, if any.
    int KeyIndex() const { return keyIndex_; }

private:
    friend class IDirectDraw;
    struct Chain;
    IDirectDrawSurface(IDirectDraw* owner, int width, int height);
    ~IDirectDrawSurface() override;
    // Pixels to read, and pixels to write; `whole` promises that the write
    // covers every pixel, so a store shared with another surface is left
    // without being copied first.
    const std::uint8_t* Data() const;
    std::uint8_t* WritableData(bool whole);
    const std::uint8_t* MakeData() const;
    // A plain copy of the whole of a surface onto the whole of this one:
    // shares the source's pixels where both are off-screen surfaces. False
    // when the copy has to be made.
    bool ShareWhole(IDirectDrawSurface* source);
    struct PixelStore;
    void Unshare(bool whole);
    void DropStore();
    bool IsVisible() const;
    void TouchedVisible();
    // Notes rows top..bottom-1 as written, for the display's changed rows.
    void Wrote(int top, int bottom);

    IDirectDraw* owner_;
    int width_;
    int height_;
    mutable PixelStore* store_ = nullptr;  // off-screen surfaces; made at first use
    std::shared_ptr<Chain> chain_;         // primary and back page
    bool isBack_ = false;
    IDirectDrawSurface* attached_ = nullptr;  // the back page, owned by the primary
    int keyIndex_ = -1;
    IDirectDrawPalette* palette_ = nullptr;   // one reference held
    std::unique_ptr<DeviceContext> dc_;
};

class IDirectDraw : public IRefCounted {
public:
    HRESULT SetCooperativeLevel(HWND window, DWORD flags);
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel);
    HRESULT RestoreDisplayMode();
    HRESULT GetDisplayMode(DDSURFACEDESC* desc);
    HRESULT CreateSurface(const DDSURFACEDESC* desc, IDirectDrawSurface** surface, void* outer);
    HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette, void* outer);

    // The palette of the primary page: the colours on show, which GDI uses
    // to map colours into surfaces and to read them back.
    const std::array<PALETTEENTRY, 256>& DisplayPalette() const { return displayPalette_; }
    // The visible page, for read-back; null until a primary page exists.
    IDirectDrawSurface* Primary() const { return primary_; }

private:
    friend HRESULT DirectDrawCreate(void* guid, IDirectDraw** object, void* outer);
    friend class IDirectDrawSurface;
    IDirectDraw() = default;
    ~IDirectDraw() override;
    void ShowVisible();
    // Pixel stores no surface uses any more, kept for the next surface that
    // needs one of their size: a pointer's saved pieces trade stores on
    // every move. Two are enough for that; more would only hold memory.
    IDirectDrawSurface::PixelStore* TakeStore(std::size_t bytes, bool cleared);
    void KeepStore(IDirectDrawSurface::PixelStore* store);
    std::array<IDirectDrawSurface::PixelStore*, 2> spareStores_{};

    DWORD modeWidth_ = 0;
    DWORD modeHeight_ = 0;
    DWORD modeBits_ = 0;
    bool modeSet_ = false;
    HWND window_ = nullptr;
    IDirectDrawSurface* primary_ = nullptr;   // not a reference: cleared when the chain goes
    std::array<PALETTEENTRY, 256> displayPalette_{};
};

HRESULT DirectDrawCreate(void* guid, IDirectDraw** object, void* outer);

// How many DirectDraw objects, surfaces and palettes exist right now (the
// leak tests watch it).
struct DirectDrawCounts {
    int objects = 0;
    int surfaces = 0;
    int palettes = 0;
};
DirectDrawCounts LiveDirectDrawObjects();
