// THairForm: the program's one form and the shared state of the title
// screen and the hair board. The shell (activation, deactivation, Esc, the
// idle hook) lives in shell.cpp; the layout, asset, title and board methods
// in files of their own beside it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/wintypes.h"
#include "display/RkScreen2.h"
#include "display/RkSprite2.h"
#include "platform/form.h"
#include "platform/timer.h"

// One clickable hair of the board.
struct THairItem {
    TRect ShapeA;        // first shape, a rectangle of brki.bmp
    TRect ShapeB;        // second shape
    TPoint PosA;         // where ShapeA is drawn and clicks are tested
    TPoint PosB;         // where ShapeB is drawn
    TPoint PosToggled;   // where ShapeA is drawn again while Toggled
    bool Toggled = false;
};

class THairForm : public TForm {
public:
    THairForm();
    ~THairForm() override;

    // Handlers named by the form's stored settings.
    void FormActivate(TObject* Sender);
    void FormDeactivate(TObject* Sender);
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void FormKeyDown(TObject* Sender, TVirtualKey& Key, TShiftState Shift);
    void SignTimerTimer(TObject* Sender);

    // The form's own methods.
    void ApplicationIdle(TObject* Sender, bool& Done);
    void LoadLayout(const std::string& FileName);
    IDirectDrawSurface* LoadSurface(const std::string& FileName, std::int32_t& Width, std::int32_t& Height);
    void LoadTitleAssets();
    void LoadBoardAssets();
    void AnimateSign();
    void MoveTitleCursor(std::int32_t X, std::int32_t Y);
    void DrawBoard();
    void ToggleHair(int Index);
    // The hair a left click at page point (X, Y) of the board toggles, or 0
    // for none. Changes nothing: the browser page asks it to aim a finger.
    int HairAt(std::int32_t X, std::int32_t Y);
    void TileTexture();

    // Fields, in their documented order; all start zeroed.
    std::unique_ptr<TTimer> SignTimer;
    OneBased<THairItem, 14> FHairs;
    OneBased<TRect, 3> FSignRect;
    OneBased<TPoint, 3> FSignPos;
    std::unique_ptr<TRkScreen> FScreen;
    IDirectDrawSurface* FBrkiSurface = nullptr;
    IDirectDrawSurface* FBrkoSurface = nullptr;
    IDirectDrawSurface* FTextureSurface = nullptr;
    IDirectDrawSurface* FSignSurface = nullptr;
    std::int32_t FBrkoWidth = 0;
    std::int32_t FBrkoHeight = 0;
    std::int32_t FTextureWidth = 0;
    std::int32_t FTextureHeight = 0;
    std::int32_t FMouseX = 0;
    std::int32_t FMouseY = 0;
    std::unique_ptr<TRkSprite> FBoardCursor;
    std::unique_ptr<TRkSprite> FTitleCursor;
    bool FFreshPage = false;
    bool FInTitle = false;
    std::int32_t FSignFrame = 0;

private:
    void ReleaseDisplayObjects();
    void TitleMouseMove(std::int32_t X, std::int32_t Y);
    void TitleMouseDown(std::int32_t X, std::int32_t Y);
    void BoardMouseMove(std::int32_t X, std::int32_t Y);
    void BoardMouseDown(TMouseButton Button, std::int32_t X, std::int32_t Y);
    void CopySignCutout(int Index, IDirectDrawSurface* Page);
};

extern THairForm* HairForm;
