// The virtual pointer's arithmetic, exact in integers so that a slow hand
// moves it as surely as a fast one.
#include "backend/virtual_pointer.h"

#include <algorithm>

namespace backend {

void VirtualPointer::Axis::Measure(int pageSpan, int drawnSpan, int windowSpan, int drawableSpan) {
    const int pixel = Pixel();
    // A window unit is drawableSpan / windowSpan drawable pixels, and a page
    // pixel is drawnSpan / pageSpan of those: in units of 1 / (drawnSpan *
    // windowSpan) page pixel both are whole numbers.
    pixels = pageSpan;
    perPixel = std::int64_t(drawnSpan) * windowSpan;
    perMotion = std::int64_t(pageSpan) * drawableSpan;
    Put(pixel);
}

void VirtualPointer::Axis::Put(int pixel) { at = std::int64_t(std::clamp(pixel, 0, pixels - 1)) * perPixel + perPixel / 2; }

void VirtualPointer::Axis::Move(std::int64_t motion) {
    const std::int64_t span = std::int64_t(pixels) * perPixel;
    // A motion longer than the page crosses all of it; clamped first so the
    // product stays in range.
    const std::int64_t most = span / perMotion + 1;
    at = std::clamp<std::int64_t>(at + std::clamp(motion, -most, most) * perMotion, 0, span - 1);
}

void VirtualPointer::SetView(const Viewport& view) {
    view_ = view;
    x_.Measure(view.pageSize.width, view.page.width, view.window.width, view.drawable.width);
    y_.Measure(view.pageSize.height, view.page.height, view.window.height, view.drawable.height);
}

TPoint VirtualPointer::MoveTo(int x, int y) {
    const TPoint p = WindowToPage(view_, x, y);
    Warp(p.X, p.Y);
    return p;
}

TPoint VirtualPointer::MoveBy(int dx, int dy) {
    x_.Move(dx);
    y_.Move(dy);
    return Position();
}

void VirtualPointer::Warp(int x, int y) {
    x_.Put(x);
    y_.Put(y);
}

TPoint VirtualPointer::Position() const { return {x_.Pixel(), y_.Pixel()}; }

}  // namespace backend
