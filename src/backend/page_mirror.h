// What an output shows of the page, kept in the page's own 8-bit form with
// its palette: the next page is compared against it, so a screen draws and
// sends only what really differs from what is on show, whichever page of a
// flip chain that is.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "backend/backend.h"
#include "backend/change_tracker.h"
#include "backend/palette_lookup.h"
#include "base/wintypes.h"

namespace backend {

// A screen shows a page by telling its mirror of every page the display
// gives it (Show), and when it draws, asking the mirror what to draw
// (Update) and drawing those rectangles of Pixels() through Lookup().
class PageMirror {
public:
    explicit PageMirror(PixelLayout layout = PixelLayout::Xrgb) : lookup_(layout) { Resize(800, 600); }

    // More separate rectangles than this are sent as the one that holds them.
    static constexpr std::size_t kMaxRects = 8;

    // Notes a page given to the backend; nothing is compared yet. Of a page
    // whose change is known, only the area it names, and what the mirror
    // took from the other page of its flip chain since, can differ from the
    // mirror when it is next taken in.
    void Show(const VisiblePage& page);

    // Takes the page last shown in and returns the page rectangles whose
    // colours now differ from what the mirror held, bands of neighbouring
    // changed rows in row order (at most kMaxRects). A page that ShowsBlack
    // is black at the size last taken. A new size or palette, or a mirror
    // that was told to forget, gives the whole page. The rectangles are the
    // mirror's own until the next Update.
    const std::vector<TRect>& Update();
    const std::vector<TRect>& Update(const VisiblePage& page) {
        Show(page);
        return Update();
    }

    // What the output shows is not the mirror's any longer (a box was laid
    // over it): the next Update gives the whole page.
    void Forget() { known_ = false; }

    // Takes another size, as a page of that size would: the next Update
    // gives the whole page, black if the page ShowsBlack.
    void Resize(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The mirrored page, rows Width() bytes apart, and the colour of each
    // index in the mirror's pixel layout.
    const std::uint8_t* Pixels() const { return pixels_.data(); }
    const std::array<std::uint32_t, 256>& Lookup() const { return lookup_.Table(); }

private:
    const std::vector<TRect>& TakeBlack();
    const std::vector<TRect>& TakeChange(const VisiblePage& page);
    const std::vector<TRect>& Whole();

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    PaletteLookup lookup_;
    bool known_ = false;  // pixels_ and lookup_ are what the output shows
    VisiblePage page_;    // the page last shown
    ChangeTracker tracker_;
    // What the last Update gave, kept from one to the next: in the browser,
    // allocating the list took about 7 us of a pointer move's present, most
    // of what comparing its rows takes.
    std::vector<TRect> rects_;
};

}  // namespace backend
