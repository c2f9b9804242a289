// The form's events and its two actions on the world: the pointer shape and
// closing.
#include "platform/form.h"

#include "backend/backend.h"
#include "platform/application.h"

void TForm::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    backend::Current().ShowPointer(cursor != crNone);
}

void TForm::Close() {
    // Nothing handles OnCloseQuery or OnClose, so the close goes through;
    // closing the main form terminates the application.
    if (Application && Application->MainForm == this) Application->Terminate();
}

void TForm::Activate() {
    if (OnActivate) OnActivate(this);
}

void TForm::Deactivate() {
    if (OnDeactivate) OnDeactivate(this);
}

void TForm::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TForm::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TForm::KeyDown(TVirtualKey key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}
