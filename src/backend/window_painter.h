// The page painted into a window's own 32-bit picture, as the desktop
// windows that draw on the processor keep one (SDL's window surface, the
// Win32 window's image): what the window shows is mirrored, and only the
// window rectangles that show what differs from it are painted and sent, a
// few hundred pixels for a pointer move instead of the whole screen.
#pragma once

#include <cstdint>
#include <vector>

#include "backend/backend.h"
#include "backend/page_mirror.h"
#include "backend/page_scaler.h"
#include "backend/viewport.h"

namespace backend {

// A window's picture: 0x00RRGGBB pixels, rows `pitch` pixels apart, the
// whole drawable.
struct WindowPicture {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;
    Extent size;
};

class WindowPainter {
public:
    // Notes a page given to the backend; nothing is compared yet.
    void Show(const VisiblePage& page);

    // Takes the page last shown for a present into a picture laid out by
    // `viewport`. `everything`: the picture does not show the page (a new
    // picture, an uncovered window); so does a picture laid out otherwise
    // than the last one painted. False when there is nothing to paint, or
    // the page's size is not the one the viewport was placed for (a present
    // of everything then waits for a viewport placed anew).
    bool Prepare(const Viewport& viewport, bool everything);

    // Paints what Prepare found (everything: the page and black bars) and
    // returns the window rectangles painted, to be sent to the screen; the
    // rectangles are the painter's own until the next Paint.
    const std::vector<PixelRect>& Paint(const WindowPicture& picture);

    // What the window shows is not the page any longer (a box was laid
    // over it): the next present paints the whole page.
    void Forget() { mirror_.Forget(); }

private:
    PixelRect Draw(const TRect& part, const WindowPicture& picture) const;

    PageMirror mirror_;
    PageScaler scaler_;
    bool pageChanged_ = true;
    bool everything_ = true;                 // the next Paint paints the whole picture
    const std::vector<TRect>* changes_ = nullptr;  // what Prepare found, the mirror's own
    std::vector<PixelRect> painted_;
};

}  // namespace backend
