// The mirror's comparison: row by row against the page, only where the page
// may differ from it, each changed row's differing span taken in,
// neighbouring rows gathered into rectangles.
#include "backend/page_mirror.h"

#include "backend/differing_span.h"

#include <algorithm>
#include <cstring>

namespace backend {

namespace {

// Rows whose spans touch or overlap the band below which they lie join it;
// anything else starts a new band.
void AddSpan(std::vector<TRect>& bands, int y, int first, int end) {
    if (!bands.empty()) {
        TRect& last = bands.back();
        if (last.Bottom == y && first <= last.Right && end >= last.Left) {
            last.Left = std::min(last.Left, first);
            last.Right = std::max(last.Right, end);
            last.Bottom = y + 1;
            return;
        }
    }
    bands.push_back({first, y, end, y + 1});
}

}  // namespace

void PageMirror::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(std::size_t(width) * height, 0);
    known_ = false;
}

void PageMirror::Show(const VisiblePage& page) {
    page_ = page;
    if (!page.pixels) return;
    PageChange& change = ChangeOf(page.pixels);
    if (page.changeKnown)
        change.Add(page.changed);
    else
        change.all = true;
}

// The record of a page, or a fresh one in place of the record used less
// lately: a page never seen may differ anywhere.
PageMirror::PageChange& PageMirror::ChangeOf(const std::uint8_t* pixels) {
    if (pages_[lastPage_].pixels != pixels) {
        lastPage_ = 1 - lastPage_;
        if (pages_[lastPage_].pixels != pixels) pages_[lastPage_] = PageChange{pixels, true, {}};
    }
    return pages_[lastPage_];
}

// The `changed` area of the mirror now holds the page `taken`; the other
// page of the chain may differ there.
void PageMirror::MirrorChanged(const PageChange& taken, const TRect& changed) {
    for (PageChange& change : pages_)
        if (&change != &taken) change.Add(changed);
}

std::vector<TRect> PageMirror::Update() {
    const VisiblePage& page = page_;
    const bool black = !page.pixels || !page.palette || page.width <= 0 || page.height <= 0 || page.pitch < page.width;
    if (black) {
        // Index 0 everywhere through an all-black palette; neither page is
        // on show any longer.
        const std::uint32_t blackPixel = Presenter::Pixel({0, 0, 0, 0}, layout_);
        const bool wasBlack =
            known_ && std::all_of(lookup_.begin(), lookup_.end(), [&](std::uint32_t c) { return c == blackPixel; });
        std::fill(pixels_.begin(), pixels_.end(), 0);
        lookup_.fill(blackPixel);
        paletteKnown_ = false;
        for (PageChange& change : pages_) change.all = true;
        if (wasBlack) return {};
        known_ = true;
        return {{0, 0, width_, height_}};
    }
    if (page.width != width_ || page.height != height_) Resize(page.width, page.height);
    TakePalette(page.palette);
    return TakeChange(page, ChangeOf(page.pixels));
}

// A palette whose colours changed recolours everything. Nearly every
// present brings the palette of the last, so its bytes are compared first,
// a word at a time, before any colour is worked out.
void PageMirror::TakePalette(const PALETTEENTRY* palette) {
    const auto bytes = [](const PALETTEENTRY* entries) { return reinterpret_cast<const std::uint8_t*>(entries); };
    if (paletteKnown_ && DifferingSpan(bytes(palette), bytes(palette_.data()), int(sizeof palette_)).Empty()) return;
    std::copy(palette, palette + 256, palette_.begin());
    paletteKnown_ = true;
    std::array<std::uint32_t, 256> lookup;
    for (int i = 0; i < 256; ++i) lookup[i] = Presenter::Pixel(palette[i], layout_);
    if (lookup != lookup_) {
        lookup_ = lookup;
        known_ = false;
    }
}

std::vector<TRect> PageMirror::TakeChange(const VisiblePage& page, PageChange& change) {
    const TRect area = change.all ? TRect{0, 0, width_, height_} : change.area;
    change = PageChange{page.pixels, false, {}};
    if (!known_) {
        // One copy when the rows lie back to back: in WebAssembly each large
        // copy is a call out to the browser.
        if (page.pitch == width_)
            std::memcpy(pixels_.data(), page.pixels, pixels_.size());
        else
            for (int y = 0; y < height_; ++y)
                std::memcpy(&pixels_[std::size_t(y) * width_], page.pixels + std::size_t(y) * page.pitch,
                            std::size_t(width_));
        known_ = true;
        MirrorChanged(change, {0, 0, width_, height_});
        return {{0, 0, width_, height_}};
    }
    // After a flip the other page is on show, and the window holds neither
    // page's last state but whatever was sent to it last: what is compared
    // is what this page changed and what the mirror took from the other page
    // since this one was last taken in.
    std::vector<TRect> bands;
    bands.reserve(kMaxRects + 1);
    TRect taken;
    CopyDifferingSpans(page, pixels_.data(), area, [&](int y, int first, int end) {
        AddSpan(bands, y, first, end);
        taken.Add({first, y, end, y + 1});
    });
    MirrorChanged(change, taken);
    if (bands.size() > kMaxRects) return {taken};
    return bands;
}

}  // namespace backend
