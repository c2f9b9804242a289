// The save-under sprite.
#include "display/RkSprite2.h"

#include <algorithm>

#include "platform/bitmap.h"

namespace {
void ReleaseSurface(IDirectDrawSurface*& surface) {
    if (surface) {
        surface->Release();
        surface = nullptr;
    }
}

// Copies the piece (X, Y, W, H) of `from` to the top-left corner of `to`,
// or back: both ends of a save or a restore.
void CopyPiece(IDirectDrawSurface* to, DWORD x, DWORD y, IDirectDrawSurface* from, const TRect& source) {
    if (to && from) to->BltFast(x, y, from, &source, DDBLTFAST_WAIT);
}
}  // namespace

TRkSprite::TRkSprite(IDirectDraw* ADirectDraw) {
    FDirectDraw = ADirectDraw;
    FColorKey = NoColorKey;
    DDSURFACEDESC mode{};
    mode.dwSize = DDSURFACEDESC_SIZE;
    if (FDirectDraw) FDirectDraw->GetDisplayMode(&mode);
    FClip = {0, 0, std::int32_t(mode.dwWidth), std::int32_t(mode.dwHeight)};
    FX = 0;
    FY = 0;
    FSaveCount = 0;
}

TRkSprite::~TRkSprite() { ReleaseSurfaces(); }

void TRkSprite::ReleaseSurfaces() {
    ReleaseSurface(FImage);
    ReleaseSurface(FSave1);
    ReleaseSurface(FSave2);
}

void TRkSprite::LoadFromFile(const std::string& FileName) {
    TBitmap bitmap;
    bitmap.LoadFromFile(FileName);
    ReleaseSurfaces();
    FWidth = bitmap.Width();
    FHeight = bitmap.Height();

    const DDSURFACEDESC desc = OffscreenSurfaceDesc(DWORD(FWidth), DWORD(FHeight));
    FDirectDraw->CreateSurface(&desc, &FImage, nullptr);
    FDirectDraw->CreateSurface(&desc, &FSave1, nullptr);
    FDirectDraw->CreateSurface(&desc, &FSave2, nullptr);

    // GDI turns the picture's colours into indexes of the display palette
    // in force; callers set the palette before they load.
    HDC dc = nullptr;
    if (FImage && FImage->GetDC(&dc) == DD_OK) {
        BitBlt(dc, 0, 0, FWidth, FHeight, bitmap.Handle(), 0, 0, SRCCOPY);
        FImage->ReleaseDC(dc);
    }
}

void TRkSprite::SetColorKey(std::uint32_t Key) {
    FColorKey = Key;
    if (Key == NoColorKey) return;  // the surface keeps its key; Draw stops using it
    DDCOLORKEY key{Key, Key};
    if (FImage) FImage->SetColorKey(DDCKEY_SRCBLT, &key);
}

void TRkSprite::MoveTo(std::int32_t X, std::int32_t Y) {
    FX = X;
    FY = Y;
}

void TRkSprite::Draw(IDirectDrawSurface* Surface) {
    if (!FImage) return;

    // Cut the picture to FClip. The right and bottom ends use FX and FY as
    // they are, not the cut destination. 64-bit sums, so positions near the
    // ends of the 32-bit range cannot overflow.
    std::int32_t destX = FX;
    std::int64_t leftCut = 0;
    if (FX < FClip.Left) {
        leftCut = std::int64_t(FClip.Left) - FX;
        destX = FClip.Left;
    }
    std::int32_t destY = FY;
    std::int64_t topCut = 0;
    if (FY < FClip.Top) {
        topCut = std::int64_t(FClip.Top) - FY;
        destY = FClip.Top;
    }
    const std::int64_t rightEnd = std::min<std::int64_t>(std::int64_t(FClip.Right) - FX, FWidth);
    const std::int64_t bottomEnd = std::min<std::int64_t>(std::int64_t(FClip.Bottom) - FY, FHeight);
    const std::int64_t visibleW = rightEnd - leftCut;
    const std::int64_t visibleH = bottomEnd - topCut;

    // Every Draw with a picture takes one place in the queue, even when
    // nothing of the picture is visible.
    SaveUnder(Surface, destX, destY, std::int32_t(std::clamp<std::int64_t>(visibleW, -1, FWidth)),
              std::int32_t(std::clamp<std::int64_t>(visibleH, -1, FHeight)));
    if (visibleW <= 0 || visibleH <= 0) return;

    // Visible means the cuts lie inside the picture, so they fit 32 bits.
    const TRect visible{std::int32_t(leftCut), std::int32_t(topCut), std::int32_t(rightEnd), std::int32_t(bottomEnd)};
    const DWORD flags = FColorKey != NoColorKey ? DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT
                                                : DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT;
    if (Surface) Surface->BltFast(DWORD(destX), DWORD(destY), FImage, &visible, flags);
}

void TRkSprite::SaveUnder(IDirectDrawSurface* Surface, std::int32_t X, std::int32_t Y, std::int32_t W,
                          std::int32_t H) {
    if (W < 1) W = 0;
    if (H < 1) H = 0;
    const auto pieceOf = [&](std::int32_t w, std::int32_t h) {
        return TRect{X, Y, std::int32_t(std::int64_t(X) + w), std::int32_t(std::int64_t(Y) + h)};
    };
    if (FSaveCount == 0) {
        FSave1Rect = {X, Y, W, H};
        CopyPiece(FSave1, 0, 0, Surface, pieceOf(W, H));
    } else {
        if (FSaveCount == 2) {
            // Drop the older piece: the newer one moves to the front.
            CopyPiece(FSave1, 0, 0, FSave2, TRect{0, 0, FSave2Rect.W, FSave2Rect.H});
            FSave1Rect = FSave2Rect;
        }
        FSave2Rect = {X, Y, W, H};
        CopyPiece(FSave2, 0, 0, Surface, pieceOf(W, H));
    }
    if (FSaveCount != 2) ++FSaveCount;
}

void TRkSprite::Restore(IDirectDrawSurface* Surface) {
    if (FSaveCount == 0) return;
    CopyPiece(Surface, DWORD(FSave1Rect.X), DWORD(FSave1Rect.Y), FSave1, TRect{0, 0, FSave1Rect.W, FSave1Rect.H});
    if (FSaveCount == 2) {
        CopyPiece(FSave1, 0, 0, FSave2, TRect{0, 0, FSave2Rect.W, FSave2Rect.H});
        FSave1Rect = FSave2Rect;
    }
    --FSaveCount;
}
