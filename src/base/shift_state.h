// The modifier keys held with a key or mouse event: one set of bits from the
// backend that reads the keyboard to the form's handlers.
#pragma once

#include <cstddef>
#include <cstdint>

using TShiftState = std::uint8_t;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;

// A modifier as a backend's own system names it (a flag, a key code) and
// the bit it gives: each backend keeps one table of them.
template <class Native>
struct ModifierBit {
    Native native;
    TShiftState bit;
};

// The bits of the table's modifiers that `held(native)` says are down.
template <class Native, std::size_t N, class Held>
constexpr TShiftState ShiftStateOf(const ModifierBit<Native> (&table)[N], Held held) {
    TShiftState shift = 0;
    for (const ModifierBit<Native>& modifier : table)
        if (held(modifier.native)) shift |= modifier.bit;
    return shift;
}
