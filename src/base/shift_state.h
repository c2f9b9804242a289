// The modifier keys held with a key or mouse event: one set of bits from the
// backend that reads the keyboard to the form's handlers.
#pragma once

#include <cstdint>

using TShiftState = std::uint8_t;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;
