// SDL's key names turned into the program's virtual-key codes and modifier
// bits, and the desktop's own key among them.
#pragma once

#include <SDL.h>

#include "base/shift_state.h"
#include "base/virtual_keys.h"

namespace backend {

// The virtual-key code of the key that produced `key`, or 0 for a key the
// program has no code for. Letters and digits follow the keyboard layout, as
// virtual keys do.
TVirtualKey VirtualKey(SDL_Keycode key);

// The modifier keys held, as the form's handlers see them.
TShiftState ShiftStateOf(Uint16 modifiers);

// Whether `key` is Alt+Enter, the desktop's key for switching between the
// window and the full screen.
bool IsModeSwitch(const SDL_Keysym& key);

}  // namespace backend
