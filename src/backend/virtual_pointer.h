// The pointer the page keeps for the program. A browser cannot move the real
// pointer, so SetCursorPos moves this one; with the Pointer Lock it follows
// the mouse's relative motion, clamped to the page, and without the lock it
// goes where the real pointer is at each move.
#pragma once

#include <cstdint>

#include "backend/viewport.h"

namespace backend {

class VirtualPointer {
public:
    VirtualPointer() { SetView(FitPage({800, 600}, {800, 600}, {800, 600})); }

    // The page's place in the window, measured again after a resize. The
    // pointer keeps its page pixel.
    void SetView(const Viewport& view);

    // The real pointer moved to window point (x, y), with no lock: the page
    // pixel under it, which becomes the pointer's place.
    TPoint MoveTo(int x, int y);

    // The mouse moved by (dx, dy) window units under the lock: the pointer
    // goes as far as the real one would on the page, fractions kept for the
    // next move, and stops at the page's edges.
    TPoint MoveBy(int dx, int dy);

    // Puts the pointer on a page pixel (clamped to the page), at its centre.
    void Warp(int x, int y);

    TPoint Position() const;

private:
    // One axis in fine units: a page pixel is `perPixel` of them, and a
    // window unit of motion is `perMotion`.
    struct Axis {
        std::int64_t at = 0;
        std::int64_t perPixel = 1;
        std::int64_t perMotion = 1;
        int pixels = 1;
        void Measure(int pageSpan, int drawnSpan, int windowSpan, int drawableSpan);
        void Put(int pixel);
        void Move(std::int64_t motion);
        int Pixel() const { return int(at / perPixel); }
    };
    Viewport view_;
    Axis x_, y_;
};

}  // namespace backend
