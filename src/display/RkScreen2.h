// TRkScreen: the full-screen display with its two-page flip chain, a spare
// page-sized surface and the palette taken from a BMP file.
#pragma once

#include <cstdint>
#include <string>

#include "ddraw/ddraw.h"

class TForm;

class TRkScreen {
public:
    // Takes the display over at Width x Height x BitsPerPixel for AForm's
    // window and builds the primary page, its back page and FSpare. No
    // palette is made and no page is cleared.
    TRkScreen(TForm* AForm, std::int32_t Width, std::int32_t Height, std::int32_t BitsPerPixel);
    // Releases the palette, the chain and FSpare, then gives the display mode
    // back and releases the display object. Every surface made from
    // FDirectDraw by others must be gone by then.
    virtual ~TRkScreen();
    TRkScreen(const TRkScreen&) = delete;
    TRkScreen& operator=(const TRkScreen&) = delete;

    // Shows the back page; the pages exchange what they hold.
    void Flip();
    // Makes the BMP file's colour table the display palette. A file that
    // cannot be read raises the bitmap's error before the old palette is
    // touched.
    void LoadPalette(const std::string& FileName);
    // Fills the primary (OnPrimary) or the back page with one index.
    void Clear(std::uint8_t Color, bool OnPrimary);

    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    IDirectDraw* FDirectDraw = nullptr;
    IDirectDrawSurface* FPrimary = nullptr;
    IDirectDrawSurface* FBack = nullptr;
    IDirectDrawSurface* FSpare = nullptr;
    IDirectDrawPalette* FPalette = nullptr;
};
