// What a window shows of the page, kept in the page's own 8-bit form with
// its palette: the next page is compared against it, so a screen draws and
// sends only what really differs from what is on show, whichever page of a
// flip chain that is.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "backend/backend.h"
#include "backend/presenter.h"

namespace backend {

class PageMirror {
public:
    PageMirror() { Resize(800, 600); }

    // More separate rectangles than this are sent as the one that holds them.
    static constexpr std::size_t kMaxRects = 8;

    // Takes `page` in and returns the page rectangles whose colours now
    // differ from what the mirror held, bands of neighbouring changed rows
    // (at most kMaxRects). A page without pixels is black at the size last
    // taken. A new size or palette, or a mirror that was told to forget,
    // gives the whole page.
    std::vector<FrameChange> Update(const VisiblePage& page);

    // The next Update gives the whole page.
    void Forget() { known_ = false; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The mirrored page, rows Width() bytes apart, and the colour of each
    // index as 0x00RRGGBB.
    const std::uint8_t* Pixels() const { return pixels_.data(); }
    const std::array<std::uint32_t, 256>& Lookup() const { return lookup_; }

private:
    void Resize(int width, int height);
    std::vector<FrameChange> TakeRows(const VisiblePage& page);

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::array<std::uint32_t, 256> lookup_{};
    bool known_ = false;  // pixels_ and lookup_ are what the window shows
};

}  // namespace backend
