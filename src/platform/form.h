// TForm: the class library's form, as much of it as the program uses: its
// stored settings, the activation, key and mouse events, Cursor and Close.
#pragma once

#include <string>

#include "platform/classes.h"

enum class TBorderStyle : std::uint8_t { bsNone, bsSizeable };
using TColor = std::int32_t;
constexpr TColor clBlack = 0;

class TForm : public TObject {
public:
    TForm() = default;
    ~TForm() override = default;

    // Stored settings.
    std::string Caption;
    TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
    TColor Color = clBlack;
    int Left = 0;
    int Top = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TKeyEvent OnKeyDown;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;

    // The pointer shape over the form; crNone hides the system pointer.
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    // Closes the form; the main form's close ends the application.
    void Close();

    // The window the form stands for.
    const void* Handle() const { return this; }

    // The class library raises these; tests raise them to act as the
    // platform would (another form of the application taking the focus).
    void Activate();
    void Deactivate();
    void MouseMove(TShiftState shift, int x, int y);
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void KeyDown(TVirtualKey key, TShiftState shift);

private:
    TCursor cursor_ = crDefault;
};
