// TRkSprite: a small picture drawn over a page, saving what it covers so it
// can be put back. It keeps two saved pieces, first in first out, one for
// each page of the flip chain.
#pragma once

#include <cstdint>
#include <string>

#include "ddraw/ddraw.h"

constexpr std::uint32_t NoColorKey = 0x1FFFFFFF;

struct TSaveRect {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t W = 0;
    std::int32_t H = 0;
};

class TRkSprite {
public:
    // ADirectDraw is the screen's display object, borrowed; the display
    // mode must be set, since it gives the clip rectangle.
    explicit TRkSprite(IDirectDraw* ADirectDraw);
    virtual ~TRkSprite();
    TRkSprite(const TRkSprite&) = delete;
    TRkSprite& operator=(const TRkSprite&) = delete;

    // Loads the picture and makes the picture and its two save surfaces anew.
    // A file that cannot be read raises the bitmap's error and changes nothing.
    void LoadFromFile(const std::string& FileName);
    void SetColorKey(std::uint32_t Key);
    void MoveTo(std::int32_t X, std::int32_t Y);
    // Saves the piece under the picture, then draws it, cut to FClip.
    void Draw(IDirectDrawSurface* Surface);
    // Puts the older saved piece back and drops it from the queue.
    void Restore(IDirectDrawSurface* Surface);
    void SaveUnder(IDirectDrawSurface* Surface, std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H);

    IDirectDraw* FDirectDraw = nullptr;
    IDirectDrawSurface* FImage = nullptr;
    IDirectDrawSurface* FSave1 = nullptr;
    IDirectDrawSurface* FSave2 = nullptr;
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    std::int32_t FX = 0;
    std::int32_t FY = 0;
    TSaveRect FSave1Rect;
    TSaveRect FSave2Rect;
    TRect FClip;
    std::uint32_t FColorKey = NoColorKey;
    std::uint8_t FSaveCount = 0;

private:
    void ReleaseSurfaces();
};
