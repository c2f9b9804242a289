// The Win32 window behind the backend, in the program's own terms: a window
// over a monitor or in a frame, its picture kept as a 32-bit image of the
// client area of which only the parts named are sent, and the player's input
// as the desktop windows' records. windows.h stays behind this header: its names (the
// virtual keys, PALETTEENTRY, DWORD) are also the project's.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "backend/window_input.h"
#include "backend/window_rect.h"

namespace backend::win32 {

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window titled "Zentil": borderless over monitor `display`
    // (counted from 0, the primary monitor first), or with a frame around an
    // 800 x 600 client area centred on it. On failure returns false with one
    // line naming the cause in `error`.
    bool Open(bool fullScreen, int display, std::string& error);

    // The client area's size in pixels (the program is aware of each
    // monitor's scaling, so these are the screen's own pixels).
    int Width() const;
    int Height() const;

    // The picture of the client area, 0x00RRGGBB, rows Width() apart, black
    // until drawn on. A new size gives a new, black picture; the window
    // paints from it whenever it is uncovered.
    std::uint32_t* Picture();

    // Sends these parts of the picture (client pixels) to the screen.
    void Send(std::span<const PixelRect> parts);

    // Takes the next input without waiting. The window's own business
    // (painting, sizing, Alt+Enter) is done on the way.
    bool Take(WindowInput& input);

    // Waits until a message may be there or `timeoutMs` have passed
    // (negative: however long it takes).
    void Wait(int timeoutMs);

    // Moves the system pointer to client point (x, y). False when it was
    // there already (the system then reports no move).
    bool MovePointer(int x, int y);

    // Whether the system pointer shows over the client area.
    void ShowPointer(bool visible);

    // Where the page is drawn: in full screen the pointer is kept there
    // while the window is active, and let go when it is not.
    void Confine(const PixelRect& page);

    // Shows a modal box with the stop icon, `caption` and `text` (UTF-8)
    // exactly, and returns once the player has answered it, with Answered
    // queued behind whatever input came meanwhile.
    void ErrorBox(std::string_view caption, std::string_view text);

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Milliseconds on a clock that only moves forward.
std::uint32_t Milliseconds();

}  // namespace backend::win32
