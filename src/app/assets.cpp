// Loading the pictures: each BMP file goes once into a surface in the
// display's 8-bit format, its colours mapped to the display palette in force.
#include "app/uZentil.h"

#include "platform/bitmap.h"

namespace {
constexpr std::uint32_t White = 0xFFFFFF;  // the pictures' transparent colour
}

IDirectDrawSurface* THairForm::LoadSurface(const std::string& FileName, std::int32_t& Width, std::int32_t& Height) {
    TBitmap bitmap;
    bitmap.LoadFromFile(FileName);

    // No pixel format is given: the surface takes the display's.
    const DDSURFACEDESC desc = OffscreenSurfaceDesc(DWORD(bitmap.Width()), DWORD(bitmap.Height()));
    IDirectDrawSurface* surface = nullptr;
    FScreen->FDirectDraw->CreateSurface(&desc, &surface, nullptr);

    // A surface that could not be made, or whose device context could not
    // be had, gives no surface at all rather than an empty one.
    HDC dc = nullptr;
    if (surface && surface->GetDC(&dc) == DD_OK) {
        BitBlt(dc, 0, 0, bitmap.Width(), bitmap.Height(), bitmap.Handle(), 0, 0, SRCCOPY);
        surface->ReleaseDC(dc);
    } else if (surface) {
        surface->Release();
        surface = nullptr;
    }
    Width = bitmap.Width();
    Height = bitmap.Height();
    return surface;
}

void THairForm::LoadTitleAssets() {
    std::int32_t width = 0, height = 0;
    FSignSurface = LoadSurface("napis.bmp", width, height);
    // The field is set before the picture loads, so a failing picture
    // leaves a sprite without one.
    FTitleCursor = std::make_unique<TRkSprite>(FScreen->FDirectDraw);
    FTitleCursor->LoadFromFile("kurzor1.bmp");
    FTitleCursor->SetColorKey(White);
}

void THairForm::LoadBoardAssets() {
    FBrkoSurface = LoadSurface("brko.bmp", FBrkoWidth, FBrkoHeight);
    std::int32_t width = 0, height = 0;
    FBrkiSurface = LoadSurface("brki.bmp", width, height);
    DDCOLORKEY key{White, White};
    if (FBrkiSurface) FBrkiSurface->SetColorKey(DDCKEY_SRCBLT, &key);
    FTextureSurface = LoadSurface("tekstura.bmp", FTextureWidth, FTextureHeight);
    FBoardCursor = std::make_unique<TRkSprite>(FScreen->FDirectDraw);
    FBoardCursor->LoadFromFile("kurzor2.bmp");
    FBoardCursor->SetColorKey(White);
}
