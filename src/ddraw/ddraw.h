// Our DirectDraw: the operations, flags and values the display classes use,
// over 8-bit surfaces held in memory. No caller tests a result; a refused
// call changes nothing. The contract of each call is on its declaration.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/wintypes.h"
#include "ddraw/pixel_store.h"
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
    // Takes one more reference; returns how many are held.
    std::uint32_t AddRef() { return ++refs_; }
    // Gives one back and returns how many are left; the last one frees the
    // object (see each class for what it lets go of then). A Release with
    // none held does nothing and returns 0.
    std::uint32_t Release();
    std::uint32_t RefCount() const { return refs_; }

protected:
    IRefCounted() = default;
    virtual ~IRefCounted() = default;

private:
    std::uint32_t refs_ = 1;
};

// 256 colours, fixed when made. Surfaces that use it hold a reference.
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
// page hold their pixels in two buffers that Flip exchanges; an off-screen
// surface's pixels are made, zeroed, at their first use.
//
// "Shown" below means the backend is given the visible page (ShowPage), with
// the rows changed since it last had that buffer; it happens only when the
// surface is the primary page and a display mode is set. Writes to the back
// page or an off-screen surface tell the backend nothing. A refused call
// changes nothing. Its last Release frees the surface and lets go of its
// palette and its DirectDraw object; the primary's also frees the back page
// and first tells the backend that nothing is shown.
class IDirectDrawSurface : public IRefCounted {
public:
    // Copies sourceRect of source (all of it when null) to x, y of this
    // surface; with DDBLTFAST_SRCCOLORKEY and a key set on the source, pixels
    // of the key index are skipped. No clipping: a rectangle that does not
    // lie wholly inside its surface is refused with DDERR_INVALIDRECT and
    // draws nothing; no source is DDERR_INVALIDPARAMS. A plain copy of the
    // whole of an off-screen surface onto another of the same size, neither
    // with a device context out, shares the pixels instead of copying them.
    // The rectangle written counts as changed; shown when something was drawn.
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, const TRect* sourceRect, DWORD flags);
    // Only the colour fill: destRect (all of the surface when null) filled
    // with the low byte of fx->dwFillColor. Without DDBLT_COLORFILL or an fx
    // of DDBLTFX_SIZE it is DDERR_INVALIDPARAMS; a rectangle not wholly
    // inside is DDERR_INVALIDRECT. Source and sourceRect are not looked at.
    // The rectangle filled counts as changed; shown.
    HRESULT Blt(const TRect* destRect, IDirectDrawSurface* source, const TRect* sourceRect, DWORD flags,
                const DDBLTFX* fx);
    // The primary page and its back page exchange their pixels (and each
    // buffer keeps its own changed area); the surfaces keep their roles.
    // Anything but a chain's primary is DDERR_GENERIC; a targetOverride other
    // than the back page is DDERR_INVALIDPARAMS. Flags are not looked at.
    // Shown.
    HRESULT Flip(IDirectDrawSurface* targetOverride, DWORD flags);
    // The back page, for caps holding DDSCAPS_BACKBUFFER, without a reference
    // of its own: it lives and dies with its chain, and no caller releases
    // it. Null arguments are DDERR_INVALIDPARAMS; other caps, or a surface
    // with no back page, DDERR_NOTFOUND.
    HRESULT GetAttachedSurface(const DDSCAPS* caps, IDirectDrawSurface** attached);
    // Sets (null key: clears) the index that keyed copies from this surface
    // skip. Only DDCKEY_SRCBLT with one value (low == high); anything else is
    // DDERR_UNSUPPORTED. A value up to 0xFF is the index itself; a wider one
    // is a GDI colour (red in the low byte), matched once, now, to the
    // nearest colour of the display palette: the index a picture's pixels of
    // that colour were given when copied in under the same palette.
    HRESULT SetColorKey(DWORD flags, const DDCOLORKEY* key);
    // Holds a reference to palette (null: none) and gives back the one held
    // before. On the primary page a palette becomes the display palette and
    // is shown. Always DD_OK.
    HRESULT SetPalette(IDirectDrawPalette* palette);
    // A device context drawing straight into this surface's pixels (a shared
    // store is copied first), mapping colours through the display palette as
    // it is now. While it is out the surface neither lends nor borrows
    // pixels. Null dc is DDERR_INVALIDPARAMS; a second one before ReleaseDC
    // is DDERR_DCALREADYCREATED.
    HRESULT GetDC(HDC* dc);
    // Takes back the device context GetDC gave (any other is DDERR_NODC).
    // GDI may have drawn anywhere: every row counts as changed; shown.
    HRESULT ReleaseDC(HDC dc);

    // Our own read-back, for the backends, tools and tests. Reading makes the
    // pixels if they were not yet; MutablePixels also counts every row as
    // changed, without showing.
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
    bool IsVisible() const;
    void TouchedVisible();
    // Notes `area` as written, for the display's changed areas.
    void Wrote(const TRect& area);

    IDirectDraw* owner_;
    int width_;
    int height_;
    mutable SharedPixels pixels_;  // off-screen surfaces; made at first use
    std::shared_ptr<Chain> chain_;  // primary and back page
    bool isBack_ = false;
    IDirectDrawSurface* attached_ = nullptr;  // the back page, owned by the primary
    int keyIndex_ = -1;
    IDirectDrawPalette* palette_ = nullptr;   // one reference held
    std::unique_ptr<DeviceContext> dc_;
};

// The display: its mode, the surfaces and palettes made from it, and the
// palette on show. Surfaces hold a reference to it, so it outlives them.
// A refused call changes nothing.
class IDirectDraw : public IRefCounted {
public:
    // Only full-screen exclusive use (both flags), else DDERR_UNSUPPORTED.
    // Remembers the window; tells the backend nothing.
    HRESULT SetCooperativeLevel(HWND window, DWORD flags);
    // Only 8 bits a pixel and 1..4096 pixels a side, else DDERR_UNSUPPORTED.
    // Sets the mode; a primary page that exists is shown.
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel);
    // Forgets the mode and tells the backend that nothing is shown (it shows
    // again at the next SetDisplayMode). Always DD_OK.
    HRESULT RestoreDisplayMode();
    // Fills width, height, bits a pixel and pitch of the mode; with no mode
    // set they are 0 and the result DDERR_GENERIC. A null desc or a dwSize
    // other than DDSURFACEDESC_SIZE is DDERR_INVALIDPARAMS.
    HRESULT GetDisplayMode(DDSURFACEDESC* desc);
    // Makes a surface holding one reference; once the arguments pass,
    // *surface is null on any refusal. Null arguments, an outer object, a wrong dwSize or no DDSD_CAPS are
    // DDERR_INVALIDPARAMS. The primary page: a mode must be set and no
    // primary exist (else DDERR_GENERIC), and only a flip chain with one back
    // page is made (DDSCAPS_FLIP | DDSCAPS_COMPLEX, DDSD_BACKBUFFERCOUNT of 1,
    // else DDERR_UNSUPPORTED); both pages count as wholly changed, and the
    // primary is shown. An off-screen surface: DDSCAPS_OFFSCREENPLAIN with a
    // width and a height above 0 (else DDERR_INVALIDPARAMS), at most 32768 a
    // side and 64 Mi pixels (else DDERR_OUTOFMEMORY, as when memory runs out).
    HRESULT CreateSurface(const DDSURFACEDESC* desc, IDirectDrawSurface** surface, void* outer);
    // Makes a palette holding one reference, a copy of 256 entries. Without
    // DDPCAPS_8BIT, with null arguments or an outer object it is
    // DDERR_INVALIDPARAMS.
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

    SpareStores spareStores_;
    DWORD modeWidth_ = 0;
    DWORD modeHeight_ = 0;
    DWORD modeBits_ = 0;
    bool modeSet_ = false;
    HWND window_ = nullptr;
    IDirectDrawSurface* primary_ = nullptr;   // not a reference: cleared when the chain goes
    std::array<PALETTEENTRY, 256> displayPalette_{};
};

// Makes the DirectDraw object, holding one reference. A null object or an
// outer object is DDERR_INVALIDPARAMS.
HRESULT DirectDrawCreate(void* guid, IDirectDraw** object, void* outer);

// How many DirectDraw objects, surfaces and palettes exist right now (the
// leak tests watch it).
struct DirectDrawCounts {
    int objects = 0;
    int surfaces = 0;
    int palettes = 0;
};
DirectDrawCounts LiveDirectDrawObjects();
