// SDL's key names turned into the program's virtual-key codes and modifier
// bits.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "base/shift_state.h"

namespace backend {

// The virtual-key code of the key that produced `key`, or 0 for a key the
// program has no code for. Letters and digits follow the keyboard layout, as
// virtual keys do.
std::uint16_t VirtualKey(SDL_Keycode key);

// The modifier keys held, as the form's handlers see them.
TShiftState ShiftStateOf(Uint16 modifiers);

}  // namespace backend
