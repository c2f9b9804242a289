// The one wall between the program and the machine it runs on. The platform
// stand-ins (application, form, timer, DirectDraw, user32) reach the world only
// through this interface; the program logic never sees which backend runs it.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/page_area.h"
#include "base/shift_state.h"
#include "base/wintypes.h"

namespace backend {

enum class EventKind : std::uint8_t { MouseMove, MouseDown, KeyDown, CloseRequest };
enum class Button : std::uint8_t { Left, Right, Middle };

// An input event in page coordinates (the form's client coordinates).
struct Event {
    EventKind kind = EventKind::MouseMove;
    std::int32_t x = 0;
    std::int32_t y = 0;
    Button button = Button::Left;      // MouseDown only
    std::uint16_t key = 0;             // KeyDown only: virtual-key code
    TShiftState shift = 0;             // the modifier keys held
};

// What the display shows: an 8-bit page seen through a 256-colour palette.
// pixels == nullptr means nothing is shown (the display was given back).
struct VisiblePage {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    const PALETTEENTRY* palette = nullptr;  // 256 entries
    // When changeKnown, `changed` holds every change to these pixels since
    // they were last given to the backend (an empty area: none); otherwise
    // any pixel may have changed. The two pages of a flip chain each have
    // their own.
    bool changeKnown = false;
    PageArea changed = {};
    // False while nothing has been drawn on either page of the flip chain
    // since it was made: the pixels are the display's and undefined, and a
    // screen shows black, the form's background, in their place.
    bool drawn = true;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The visible page or its palette changed. The memory stays valid until
    // the next call; a backend may show it at once or just before it next
    // looks for events, so a handler's several changes reach the screen once.
    virtual void ShowPage(const VisiblePage& page) = 0;

    // Takes the next pending event without waiting.
    virtual bool PollEvent(Event& event) = 0;

    // Waits until an event is pending or timeoutMs have passed (a negative
    // timeout waits for an event however long it takes).
    virtual void WaitEvent(std::int32_t timeoutMs) = 0;

    // Milliseconds on a clock that only moves forward.
    virtual std::uint32_t Now() = 0;

    // Moves the system pointer to a page point.
    virtual void WarpPointer(int x, int y) = 0;

    virtual void ShowPointer(bool visible) = 0;

    // A modal error box with a stop icon; returns when the user has read it.
    virtual void ErrorBox(std::string_view caption, std::string_view text) = 0;
};

// The backend in use; set once at program start, before anything else runs.
Backend& Current();
void SetCurrent(Backend* backend);

}  // namespace backend
