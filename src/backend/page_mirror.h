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
#include "base/wintypes.h"

namespace backend {

class PageMirror {
public:
    explicit PageMirror(PixelLayout layout = PixelLayout::Xrgb) : layout_(layout) { Resize(800, 600); }

    // More separate rectangles than this are sent as the one that holds them.
    static constexpr std::size_t kMaxRects = 8;

    // Notes a page given to the backend; nothing is compared yet. Of a page
    // whose change is known, only the area it names, and what the mirror
    // took from the other page of its flip chain since, can differ from the
    // mirror when it is next taken in.
    void Show(const VisiblePage& page);

    // Takes the page last shown in and returns the page rectangles whose
    // colours now differ from what the mirror held, bands of neighbouring
    // changed rows in row order (at most kMaxRects). A page without pixels
    // is black at the size last taken. A new size or palette, or a mirror
    // that was told to forget, gives the whole page.
    std::vector<TRect> Update();
    std::vector<TRect> Update(const VisiblePage& page) {
        Show(page);
        return Update();
    }

    // The next Update gives the whole page.
    void Forget() { known_ = false; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The mirrored page, rows Width() bytes apart, and the colour of each
    // index in the mirror's pixel layout.
    const std::uint8_t* Pixels() const { return pixels_.data(); }
    const std::array<std::uint32_t, 256>& Lookup() const { return lookup_; }

private:
    // Where one page of a flip chain may differ from the mirror.
    struct PageChange {
        const std::uint8_t* pixels = nullptr;
        bool all = true;  // anywhere
        TRect area;    // else only here
        void Add(const TRect& a) {
            if (!all) area.Add(a);
        }
    };
    void Resize(int width, int height);
    void TakePalette(const PALETTEENTRY* palette);
    PageChange& ChangeOf(const std::uint8_t* pixels);
    void MirrorChanged(const PageChange& taken, const TRect& changed);
    std::vector<TRect> TakeChange(const VisiblePage& page, PageChange& change);

    PixelLayout layout_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::array<PALETTEENTRY, 256> palette_{};  // the palette lookup_ was made from, when paletteKnown_
    bool paletteKnown_ = false;
    std::array<std::uint32_t, 256> lookup_{};
    bool known_ = false;  // pixels_ and lookup_ are what the window shows
    VisiblePage page_;    // the page last shown
    PageChange pages_[2];
    int lastPage_ = 0;    // the record a new page replaces is the other one
};

}  // namespace backend
