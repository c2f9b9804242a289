// The page drawn into a 32-bit window buffer through its palette, scaled to
// the viewport nearest-neighbour: each window pixel takes the page pixel
// under its centre, the same mapping the mouse goes through, so a click
// lands on the pixel drawn under it. Only the part of the window that shows
// a given page rectangle is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "backend/backend.h"
#include "backend/viewport.h"

namespace backend {

class PageScaler {
public:
    // Takes the viewport's page rectangle and page size (drawable pixels).
    void Fit(const Viewport& viewport);
    const Viewport& Fitted() const { return viewport_; }

    // The window rectangle (drawable pixels) whose pixels show page pixels
    // of `part`; empty when none does (a page shrunk below its size skips
    // some pixels).
    PixelRect Cover(const TRect& part) const;

    // Draws Cover(part) from `pixels` (rows `pitch` bytes apart, the page
    // size the viewport was fitted for) through `lookup` into `target`, a
    // window buffer whose rows are `targetPitch` pixels apart and which
    // holds the whole drawable. Returns Cover(part).
    PixelRect Draw(const std::uint8_t* pixels, int pitch, const std::array<std::uint32_t, 256>& lookup,
                   const TRect& part, std::uint32_t* target, int targetPitch) const;

private:
    Viewport viewport_;
    std::vector<int> sourceX_, sourceY_;  // page column/row under each window column/row of the page rectangle
    std::vector<int> firstX_, firstY_;    // first window column/row showing each page column/row, and one past the end
};

}  // namespace backend
