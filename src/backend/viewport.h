// Where the page sits in a window: one rectangle, computed once per window
// size, that both drawing and the mouse go through, so a click lands on the
// page pixel that is drawn under it.
#pragma once

#include "backend/window_rect.h"
#include "base/wintypes.h"

namespace backend {

// The window is measured twice: in the units its mouse events use (window)
// and in the pixels it is drawn with (drawable); they differ on HiDPI
// screens. `page` is where the page is drawn, in drawable pixels.
struct Viewport {
    Extent window;
    Extent drawable;
    Extent pageSize;
    PixelRect page;
};

// How the page is scaled into the drawable: as large as fits with its aspect
// kept, or by the largest whole factor that fits.
enum class PageScale : unsigned char { Fit, Integer };

// The page scaled into the drawable and centred; the rest is black bars.
// Fit keeps the aspect, and when a whole factor fits exactly (800 x 600 in
// 1600 x 1200) the rectangle is exactly that factor. Integer takes the
// largest whole factor that fits, and fits like Fit in a drawable smaller
// than the page, where no whole factor does. Sizes below 1 are taken as 1,
// so the mappings below never divide by zero.
Viewport FitPage(Extent window, Extent drawable, Extent pageSize, PageScale scale = PageScale::Fit);

// The page pixel under the centre of window pixel (x, y); points in the bars
// or outside the window clamp to the nearest page edge.
TPoint WindowToPage(const Viewport& viewport, int x, int y);

// The window pixel that holds the centre of page pixel (x, y), the page
// point first clamped to the page. WindowToPage gives the page point back
// whenever a page pixel is at least as large as a window pixel.
TPoint PageToWindow(const Viewport& viewport, int x, int y);

}  // namespace backend
