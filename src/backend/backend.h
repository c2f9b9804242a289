// The one wall between the program and the machine it runs on. The platform
// stand-ins (application, form, timer, user32) and our DirectDraw reach the
// world only through this interface; the program logic never sees which
// backend runs it.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/mouse_button.h"
#include "base/shift_state.h"
#include "base/virtual_keys.h"
#include "base/wintypes.h"

namespace backend {

// MouseMove, MouseDown and KeyDown are the player's input; CloseRequest
// asks the form to close (a window's close button, a signal); BoxAnswered
// says the player has read the error box last opened.
enum class EventKind : std::uint8_t { MouseMove, MouseDown, KeyDown, CloseRequest, BoxAnswered };

// An input event in page coordinates (the form's client coordinates).
struct Event {
    EventKind kind = EventKind::MouseMove;
    std::int32_t x = 0;
    std::int32_t y = 0;
    TMouseButton button = TMouseButton::mbLeft;  // MouseDown only
    TVirtualKey key = 0;               // KeyDown only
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
    TRect changed = {};
    // False while nothing has been drawn on either page of the flip chain
    // since it was made: the pixels are the display's and undefined, and a
    // screen shows black, the form's background, in their place.
    bool drawn = true;
};

// The message loop's contract, the same for a backend that blocks (a
// desktop window) and one that its host's event loop steps (a page, which
// must never block):
// - The loop takes events with PollEvent until none is pending, then calls
//   WaitEvent. A blocking backend returns from it when an event may be
//   pending or the timeout has passed, and the loop goes on. A stepped
//   backend returns false at once: the loop then returns to the program
//   start, and the backend has the host step it again (TApplication::Resume)
//   when an event arrives or the timeout has passed.
// - ErrorBox shows a modal box. The box counts as answered when PollEvent
//   gives BoxAnswered; every event before that one came while the box was up
//   (or before it, unhandled), and the loop drops the player's input among
//   them. A blocking backend returns once the box is read and queues
//   BoxAnswered behind what came meanwhile; a stepped one returns at once
//   and queues it when the player closes the box.
class Backend {
public:
    virtual ~Backend() = default;

    // The visible page or its palette changed. The memory stays valid until
    // the next call; a backend may show it at once or just before it next
    // looks for events or waits, so a handler's several changes reach the
    // screen once.
    virtual void ShowPage(const VisiblePage& page) = 0;

    // Takes the next pending event without waiting; false when none is.
    virtual bool PollEvent(Event& event) = 0;

    // Waits until an event may be pending or timeoutMs have passed (a
    // negative timeout: however long it takes) and returns true; or, for a
    // backend its host steps, returns false at once and has the host resume
    // the loop then.
    virtual bool WaitEvent(std::int32_t timeoutMs) = 0;

    // Milliseconds on a clock that only moves forward.
    virtual std::uint32_t Now() = 0;

    // Moves the system pointer to a page point.
    virtual void WarpPointer(int x, int y) = 0;

    virtual void ShowPointer(bool visible) = 0;

    // Shows a modal error box with a stop icon, the caption and the text
    // exactly; answered as the loop's contract above says.
    virtual void ErrorBox(std::string_view caption, std::string_view text) = 0;
};

// The backend in use; set once at program start, before anything else runs.
Backend& Current();
void SetCurrent(Backend* backend);

}  // namespace backend
