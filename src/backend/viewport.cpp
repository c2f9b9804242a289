// The page rectangle in a window and the two mappings through it, in exact
// integer arithmetic so that the mouse and the picture never drift apart.
#include "backend/viewport.h"

#include <algorithm>
#include <cstdint>

namespace backend {

namespace {

using Wide = std::int64_t;

// Rounds toward minus infinity: points left of or above the page must not
// round onto its first column or row.
Wide FloorDiv(Wide a, Wide b) {
    const Wide q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

Extent AtLeastOne(Extent e) { return {std::max(e.width, 1), std::max(e.height, 1)}; }

// One axis of the page's pixel centre mapped to the window pixel that holds
// it: the centre lies at offset + (2p + 1) / 2 * span / pageSpan drawable
// pixels, and a drawable pixel is windowSpan / drawableSpan window pixels.
int CentreToWindow(int p, int pageSpan, int offset, int span, int windowSpan, int drawableSpan) {
    p = std::clamp(p, 0, pageSpan - 1);
    const Wide doubledCentre = 2 * Wide(pageSpan) * offset + Wide(2 * p + 1) * span;
    const Wide w = FloorDiv(doubledCentre * windowSpan, 2 * Wide(pageSpan) * drawableSpan);
    return int(std::clamp<Wide>(w, 0, windowSpan - 1));
}

// The reverse: the centre of window pixel w in drawable pixels, then the page
// pixel under it.
int WindowToCentre(int w, int windowSpan, int drawableSpan, int offset, int span, int pageSpan) {
    w = std::clamp(w, 0, windowSpan - 1);
    const Wide doubledDrawable = Wide(2 * w + 1) * drawableSpan - 2 * Wide(windowSpan) * offset;
    const Wide p = FloorDiv(doubledDrawable * pageSpan, 2 * Wide(windowSpan) * span);
    return int(std::clamp<Wide>(p, 0, pageSpan - 1));
}

}  // namespace

Viewport FitPage(Extent window, Extent drawable, Extent pageSize, PageScale scale) {
    Viewport v{AtLeastOne(window), AtLeastOne(drawable), AtLeastOne(pageSize), {}};
    const Wide dw = v.drawable.width, dh = v.drawable.height;
    const Wide pw = v.pageSize.width, ph = v.pageSize.height;
    const Wide factor = std::min(dw / pw, dh / ph);
    if (scale == PageScale::Integer && factor >= 1) {
        v.page = {int((dw - pw * factor) / 2), int((dh - ph * factor) / 2), int(pw * factor), int(ph * factor)};
        return v;
    }
    Wide w, h;
    // Compared as cross products: the narrower ratio decides which side the
    // page fills; the other side is rounded to the nearest pixel.
    if (dw * ph <= dh * pw) {
        w = dw;
        h = std::max<Wide>(1, (ph * dw * 2 + pw) / (2 * pw));
    } else {
        h = dh;
        w = std::max<Wide>(1, (pw * dh * 2 + ph) / (2 * ph));
    }
    v.page = {int((dw - w) / 2), int((dh - h) / 2), int(w), int(h)};
    return v;
}

TPoint WindowToPage(const Viewport& v, int x, int y) {
    return {WindowToCentre(x, v.window.width, v.drawable.width, v.page.x, v.page.width, v.pageSize.width),
            WindowToCentre(y, v.window.height, v.drawable.height, v.page.y, v.page.height, v.pageSize.height)};
}

TPoint PageToWindow(const Viewport& v, int x, int y) {
    return {CentreToWindow(x, v.pageSize.width, v.page.x, v.page.width, v.window.width, v.drawable.width),
            CentreToWindow(y, v.pageSize.height, v.page.y, v.page.height, v.window.height, v.drawable.height)};
}

}  // namespace backend
