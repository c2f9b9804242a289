// One thing the player did in a desktop window, in window pixels, as the
// SDL and Win32 windows record it before it is the program's event (see
// input_queue.h). Free of the page's types, so that a file that sees the
// system's headers can use it too.
#pragma once

#include <cstdint>

#include "base/mouse_button.h"
#include "base/shift_state.h"
#include "base/virtual_keys.h"

namespace backend {

// Points are in the units of the window's mouse messages. Answered says the
// player has read the message box last shown.
struct WindowInput {
    enum class Kind : std::uint8_t { Move, Down, Key, Close, Answered };
    Kind kind = Kind::Move;
    int x = 0;
    int y = 0;
    TMouseButton button = TMouseButton::mbLeft;  // Down only
    TVirtualKey key = 0;                         // Key only
    TShiftState shift = 0;                       // the modifier keys held
};

}  // namespace backend
