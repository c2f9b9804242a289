// The browser's key names turned into the program's virtual-key codes and
// modifier bits. Plain C++: the page hands over the strings it got.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/shift_state.h"
#include "base/virtual_keys.h"

namespace backend {

// The virtual-key code for a keyboard event with DOM `code` (the physical
// key, "KeyA", "Escape") and `key` (what it types in the layout in use, "a",
// "Escape"), or 0 for a key the program has no code for. Letters follow the
// layout, as virtual keys do; digits and the rest follow the key's place.
TVirtualKey VirtualKeyOf(std::string_view code, std::string_view key);

// The shift state for the modifiers an event reports held.
TShiftState ShiftStateOf(bool shift, bool ctrl, bool alt);

}  // namespace backend
