// The title screen: the blinking sign, the start button, the title pointer
// and the start click that opens the board.
#include "app/uZentil.h"

#include "app/wrap32.h"

#include "platform/application.h"
#include "platform/user32.h"

namespace {
constexpr std::int32_t PageWidth = 800;
constexpr std::int32_t PageHeight = 600;
}

void THairForm::CopySignCutout(int Index, IDirectDrawSurface* Page) {
    if (!Page || !FSignSurface) return;
    Page->BltFast(DWORD(FSignPos[Index].X), DWORD(FSignPos[Index].Y), FSignSurface, &FSignRect[Index],
                  DDBLTFAST_WAIT);
}

void THairForm::TitleMouseMove(std::int32_t X, std::int32_t Y) {
    if (FFreshPage) {
        SetCursor(crNone);
        FMouseX = X;  // the first paint takes the position unclamped
        FMouseY = Y;
        AnimateSign();
    } else {
        MoveTitleCursor(X, Y);
    }
}

void THairForm::AnimateSign() {
    if (!FScreen) return;  // a tick left running across a deactivation
    if (FFreshPage) {
        // First paint: both pages alike, so either may be on show; no flip.
        FScreen->Clear(0, true);
        FScreen->Clear(0, false);
        FFreshPage = false;
        FSignFrame = 1;
        CopySignCutout(3, FScreen->FBack);
        CopySignCutout(1, FScreen->FBack);
        CopySignCutout(3, FScreen->FPrimary);
        CopySignCutout(1, FScreen->FPrimary);
        if (FTitleCursor) {
            FTitleCursor->MoveTo(FMouseX, FMouseY);
            FTitleCursor->Draw(FScreen->FPrimary);
            FTitleCursor->Draw(FScreen->FBack);
        }
        SignTimer->SetEnabled(true);
        return;
    }

    FSignFrame = FSignFrame + 1;
    if (FSignFrame == 3) FSignFrame = 1;
    // The first pass brings the new frame on show; the second paints the
    // same on the page that was on show, so both pages match again.
    for (int pass = 1; pass <= 2; ++pass) {
        if (FTitleCursor) FTitleCursor->Restore(FScreen->FBack);
        if (FSignFrame >= 1 && FSignFrame <= 2) CopySignCutout(FSignFrame, FScreen->FBack);
        if (FTitleCursor) FTitleCursor->Draw(FScreen->FBack);
        if (pass == 1) FScreen->Flip();
    }
}

void THairForm::MoveTitleCursor(std::int32_t X, std::int32_t Y) {
    const std::int32_t W = FTitleCursor ? FTitleCursor->FWidth : 0;
    const std::int32_t H = FTitleCursor ? FTitleCursor->FHeight : 0;
    // Kept inside the display at the right and bottom only; a part off the
    // left or top is cut by the sprite.
    if (X > PageWidth - W || Y > PageHeight - H) {
        if (X > PageWidth - W) X = PageWidth - W;
        if (Y > PageHeight - H) Y = PageHeight - H;
        SetCursorPos(X, Y);
    }
    FMouseX = X;
    FMouseY = Y;
    if (!FScreen || !FTitleCursor) return;
    FTitleCursor->MoveTo(X, Y);
    FTitleCursor->Restore(FScreen->FBack);
    FTitleCursor->Draw(FScreen->FBack);
    FScreen->Flip();
    FTitleCursor->Restore(FScreen->FBack);
    FTitleCursor->Draw(FScreen->FBack);
}

void THairForm::TitleMouseDown(std::int32_t X, std::int32_t Y) {
    if (!FScreen) return;  // no display to open the board on
    const std::int32_t W = FTitleCursor ? FTitleCursor->FWidth : 0;
    const std::int32_t H = FTitleCursor ? FTitleCursor->FHeight : 0;
    // Every sum here wraps in 32 bits, as the layout's Right and Bottom do:
    // Wb and Hb are then exactly the sizes the layout file gave.
    const std::int32_t cx = WrapAdd(X, W / 2);
    const std::int32_t cy = WrapAdd(Y, H / 2);
    const std::int32_t PX = FSignPos[3].X, PY = FSignPos[3].Y;
    const std::int32_t Wb = WrapSub(FSignRect[3].Right, FSignRect[3].Left);
    const std::int32_t Hb = WrapSub(FSignRect[3].Bottom, FSignRect[3].Top);
    if (!(PX < cx && cx < WrapAdd(PX, Wb) && PY < cy && cy < WrapAdd(PY, Hb))) return;

    SignTimer->SetEnabled(false);
    FInTitle = false;
    FFreshPage = true;
    FScreen->Clear(0, true);
    FScreen->LoadPalette("brko.bmp");
    LoadBoardAssets();
    DrawBoard();
}
