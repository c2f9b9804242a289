// The form's shell: its stored settings, activation and deactivation, the
// one-shot idle hook, the Esc key, and the choice between the title and the
// board in the two pointer handlers.
#include "app/uZentil.h"

#include "base/virtual_keys.h"
#include "platform/application.h"

THairForm* HairForm = nullptr;

THairForm::THairForm() {
    // The form's stored settings.
    BorderStyle = TBorderStyle::bsNone;
    Caption = "Zentil";
    Color = clBlack;
    Left = 200;
    Top = 108;
    ClientWidth = 688;
    ClientHeight = 453;
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnDeactivate = [this](TObject* s) { FormDeactivate(s); };
    OnKeyDown = [this](TObject* s, TVirtualKey& key, TShiftState shift) { FormKeyDown(s, key, shift); };
    OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState shift, int x, int y) {
        FormMouseDown(s, b, shift, x, y);
    };
    OnMouseMove = [this](TObject* s, TShiftState shift, int x, int y) { FormMouseMove(s, shift, x, y); };

    SignTimer = std::make_unique<TTimer>();
    SignTimer->SetEnabled(false);
    SignTimer->OnTimer = [this](TObject* s) { SignTimerTimer(s); };
}

THairForm::~THairForm() {
    // The program itself frees nothing at its end; our display layer gives
    // the desktop back when the screen goes, so the form lets go of the
    // display objects here, in the order deactivation uses.
    ReleaseDisplayObjects();
    if (Application && Application->OnIdle) Application->OnIdle = nullptr;
}

void THairForm::FormActivate(TObject*) {
    FFreshPage = true;
    FInTitle = true;
    FScreen = std::make_unique<TRkScreen>(this, 800, 600, 8);
    FScreen->LoadPalette("napis.bmp");
    LoadTitleAssets();
    LoadLayout("zentil.dat");
    Application->OnIdle = [this](TObject* s, bool& done) { ApplicationIdle(s, done); };
}

void THairForm::ApplicationIdle(TObject*, bool& Done) {
    Done = false;
    Application->OnIdle = nullptr;
}

void THairForm::FormDeactivate(TObject*) { ReleaseDisplayObjects(); }

void THairForm::ReleaseDisplayObjects() {
    // Everything made from the screen's display object goes before the
    // screen itself.
    FBoardCursor.reset();
    FTitleCursor.reset();
    for (IDirectDrawSurface** surface : {&FBrkiSurface, &FBrkoSurface, &FTextureSurface, &FSignSurface}) {
        if (*surface) {
            (*surface)->Release();
            *surface = nullptr;
        }
    }
    FScreen.reset();
}

void THairForm::FormKeyDown(TObject*, TVirtualKey& Key, TShiftState) {
    if (!FInTitle && Key == VK_ESCAPE) Close();
}

void THairForm::SignTimerTimer(TObject*) { AnimateSign(); }

void THairForm::FormMouseMove(TObject*, TShiftState, int X, int Y) {
    if (FInTitle)
        TitleMouseMove(X, Y);
    else
        BoardMouseMove(X, Y);
}

void THairForm::FormMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (FInTitle)
        TitleMouseDown(X, Y);
    else
        BoardMouseDown(Button, X, Y);
}
