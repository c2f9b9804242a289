// The hair board: the tiled texture, the corner picture, fourteen hairs that
// toggle when a black pixel of their first shape is clicked, and the board
// pointer that stays out of the corner picture.
#include "app/uZentil.h"

#include "app/wrap32.h"

#include "platform/application.h"
#include "platform/user32.h"

namespace {
constexpr std::int32_t PageWidth = 800;
constexpr std::int32_t PageHeight = 600;

void Copy(IDirectDrawSurface* page, std::int32_t x, std::int32_t y, IDirectDrawSurface* source, const TRect& rect,
          DWORD flags) {
    // A negative position becomes a huge one, which the blit refuses, as a
    // shape placed off the page is.
    if (page && source) page->BltFast(DWORD(x), DWORD(y), source, &rect, flags);
}
}  // namespace

void THairForm::TileTexture() {
    const std::int32_t TW = FTextureWidth, TH = FTextureHeight;
    // An empty texture would never advance the tiling.
    if (!FTextureSurface || TW < 1 || TH < 1) return;
    for (std::int32_t y = 0; y < PageHeight; y += TH) {
        const std::int32_t height = y + TH > PageHeight ? PageHeight - y : TH;
        for (std::int32_t x = 0; x < PageWidth; x += TW) {
            const std::int32_t width = x + TW > PageWidth ? PageWidth - x : TW;
            Copy(FScreen->FBack, x, y, FTextureSurface, TRect{0, 0, width, height}, DDBLTFAST_WAIT);
        }
    }
}

void THairForm::DrawBoard() {
    if (!FScreen) return;
    TileTexture();
    Copy(FScreen->FBack, 0, 0, FBrkoSurface, TRect{0, 0, FBrkoWidth, FBrkoHeight}, DDBLTFAST_WAIT);
    constexpr DWORD keyed = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT;
    for (int i = 1; i <= 14; ++i) {
        const THairItem& hair = FHairs[i];
        Copy(FScreen->FBack, hair.PosA.X, hair.PosA.Y, FBrkiSurface, hair.ShapeA, keyed);
        Copy(FScreen->FBack, hair.PosB.X, hair.PosB.Y, FBrkiSurface, hair.ShapeB, keyed);
        if (hair.Toggled) Copy(FScreen->FBack, hair.PosToggled.X, hair.PosToggled.Y, FBrkiSurface, hair.ShapeA, keyed);
    }
    if (!FFreshPage && FBoardCursor) FBoardCursor->Draw(FScreen->FBack);
    Copy(FScreen->FPrimary, 0, 0, FScreen->FBack, TRect{0, 0, PageWidth, PageHeight}, DDBLTFAST_WAIT);
}

void THairForm::ToggleHair(int Index) {
    if (Index < 1 || Index > 14) return;
    FHairs[Index].Toggled = !FHairs[Index].Toggled;
    DrawBoard();
}

void THairForm::BoardMouseDown(TMouseButton Button, std::int32_t X, std::int32_t Y) {
    if (Button == TMouseButton::mbRight) {
        if (FScreen) FScreen->Flip();
        return;
    }
    ToggleHair(HairAt(X, Y));
}

int THairForm::HairAt(std::int32_t X, std::int32_t Y) {
    // The test reads the hair sheet, not the page: among hairs whose first
    // shape is black under the point, the lowest number wins.
    int Found = 0;
    HDC dc = nullptr;
    if (FBrkiSurface && FBrkiSurface->GetDC(&dc) == DD_OK) {
        for (int i = 1; i <= 14; ++i) {
            const THairItem& hair = FHairs[i];
            // In 32 bits, as the layout stores Right and Bottom: the width is
            // exactly the one the file gave, and a sheet point that wraps
            // past the top of the range is negative, which GetPixel cannot read.
            const std::int32_t dx = WrapSub(X, hair.PosA.X);
            const std::int32_t dy = WrapSub(Y, hair.PosA.Y);
            const std::int32_t width = WrapSub(hair.ShapeA.Right, hair.ShapeA.Left);
            const std::int32_t height = WrapSub(hair.ShapeA.Bottom, hair.ShapeA.Top);
            if (!(0 <= dx && dx < width && 0 <= dy && dy < height)) continue;
            const COLORREF color = GetPixel(dc, WrapAdd(hair.ShapeA.Left, dx), WrapAdd(hair.ShapeA.Top, dy));
            if (color == 0) {
                Found = i;
                break;
            }
        }
        FBrkiSurface->ReleaseDC(dc);
    }
    return Found;
}

void THairForm::BoardMouseMove(std::int32_t X, std::int32_t Y) {
    const std::int32_t W = FBrkoWidth, H = FBrkoHeight;
    if (X < W && Y < H) {
        if (FMouseX < W)
            Y = H;  // came from below: first row under the corner picture
        else
            X = W;  // came from the right: first column right of it
        SetCursorPos(X, Y);
    }
    FMouseX = X;
    FMouseY = Y;
    // Until the application has first gone idle, a move only confines and
    // stores the position.
    if (Application->OnIdle) return;
    if (!FScreen) return;
    if (FBoardCursor) {
        FBoardCursor->Restore(FScreen->FBack);
        FBoardCursor->MoveTo(FMouseX, FMouseY);
        FBoardCursor->Draw(FScreen->FBack);
    }
    if (FFreshPage) {
        if (FBoardCursor) FBoardCursor->Draw(FScreen->FPrimary);
        FFreshPage = false;
    }
    FScreen->Flip();
}
