// The class library's root class and event types.
#pragma once

#include <cstdint>
#include <functional>

#include "base/mouse_button.h"
#include "base/shift_state.h"
#include "base/virtual_keys.h"

// Base class of event senders; its virtual destructor lets derived objects be deleted through a
// TObject pointer.
class TObject {
public:
    virtual ~TObject() = default;
};

using TCursor = std::int16_t;
// TCursor is signed 16-bit, so crNone's -1 fits beside crDefault's 0.
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, TVirtualKey& Key, TShiftState Shift)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
