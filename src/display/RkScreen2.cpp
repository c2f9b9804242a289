// The full-screen page-flipped display.
#include "display/RkScreen2.h"

#include <array>

#include "platform/bitmap.h"
#include "platform/form.h"

TRkScreen::TRkScreen(TForm* AForm, std::int32_t Width, std::int32_t Height, std::int32_t BitsPerPixel) {
    FWidth = Width;
    FHeight = Height;
    DirectDrawCreate(nullptr, &FDirectDraw, nullptr);
    FDirectDraw->SetCooperativeLevel(AForm ? AForm->Handle() : nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
    FDirectDraw->SetDisplayMode(DWORD(Width), DWORD(Height), DWORD(BitsPerPixel));

    DDSURFACEDESC desc{};
    // DirectDraw reads dwSize to know which version of the description it was given.
    desc.dwSize = DDSURFACEDESC_SIZE;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    // A complex flipping primary with a back-buffer count of one builds the two-page chain in one
    // call.
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    FDirectDraw->CreateSurface(&desc, &FPrimary, nullptr);

    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    // The back page comes from the chain, so it stays null when the primary could not be made.
    if (FPrimary) FPrimary->GetAttachedSurface(&caps, &FBack);

    // The same description again; the back-buffer count stays in it but the
    // flags no longer name it.
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = DWORD(Width);
    desc.dwHeight = DWORD(Height);
    // FSpare matches the screen, e.g. 640 x 480 for a 640 x 480 mode, so whole-page copies need no
    // clipping.
    FDirectDraw->CreateSurface(&desc, &FSpare, nullptr);
}

TRkScreen::~TRkScreen() {
    if (FPalette) {
        FPalette->Release();
        FPalette = nullptr;
    }
    if (FPrimary) {
        FPrimary->Release();  // the back page goes with the chain
        FPrimary = nullptr;
        FBack = nullptr;
    }
    if (FSpare) {
        FSpare->Release();
        FSpare = nullptr;
    }
    if (FDirectDraw) {
        // The mode goes back before the object that set it.
        FDirectDraw->RestoreDisplayMode();
        FDirectDraw->Release();
        FDirectDraw = nullptr;
    }
}

void TRkScreen::Flip() {
    // DDFLIP_WAIT waits until the flip can be queued instead of returning at once while the
    // hardware is busy.
    if (FPrimary) FPrimary->Flip(nullptr, DDFLIP_WAIT);
}

void TRkScreen::LoadPalette(const std::string& FileName) {
    TBitmap bitmap;
    bitmap.LoadFromFile(FileName);
    // A colour table shorter than 256 entries leaves the rest black.
    std::array<PALETTEENTRY, 256> entries{};
    GetPaletteEntries(bitmap.Palette(), 0, 256, entries.data());
    if (FPalette) {
        FPalette->Release();
        FPalette = nullptr;
    }
    // DDPCAPS_ALLOW256 lets entries 0 and 255 be set too, so the whole colour table takes effect.
    FDirectDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries.data(), &FPalette, nullptr);
    if (FPrimary) FPrimary->SetPalette(FPalette);
}

void TRkScreen::Clear(std::uint8_t Color, bool OnPrimary) {
    DDBLTFX fx{};
    fx.dwSize = DDBLTFX_SIZE;
    fx.dwFillColor = Color;
    IDirectDrawSurface* page = OnPrimary ? FPrimary : FBack;
    // A TRect holds right and bottom edges, so for 640 x 480 this is (0, 0, 640, 480), the whole
    // page.
    const TRect whole{0, 0, FWidth, FHeight};
    if (page) page->Blt(&whole, nullptr, &whole, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}
