// The mirror's comparison: row by row against the page, only where the
// change tracker says the page may differ from it, each changed row's
// differing span taken in, neighbouring rows gathered into rectangles.
#include "backend/page_mirror.h"

#include "backend/differing_span.h"
#include "base/row_bands.h"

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
    tracker_.Note(page);
}

const std::vector<TRect>& PageMirror::Update() {
    if (ShowsBlack(page_)) return TakeBlack();
    if (page_.width != width_ || page_.height != height_) Resize(page_.width, page_.height);
    if (lookup_.Take(page_.palette)) known_ = false;
    return TakeChange(page_);
}

// Index 0 everywhere through an all-black palette; neither page is on show
// any longer.
const std::vector<TRect>& PageMirror::TakeBlack() {
    const bool recoloured = lookup_.TakeBlack();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    tracker_.Forget();
    if (known_ && !recoloured) {
        rects_.clear();
        return rects_;
    }
    known_ = true;
    return Whole();
}

const std::vector<TRect>& PageMirror::Whole() {
    rects_.assign(1, {0, 0, width_, height_});
    return rects_;
}

const std::vector<TRect>& PageMirror::TakeChange(const VisiblePage& page) {
    const TRect area = tracker_.Take(page);
    if (!known_) {
        // In bands shared with the helper thread, which then stays awake for
        // the conversion of the whole page that follows. One copy a band
        // when the rows lie back to back: in WebAssembly, which has no
        // helper and so one band, each large copy is a call out to the
        // browser.
        bands::ForEach(height_, bands::BandRows(width_), [&](int first, int end) {
            std::uint8_t* to = &pixels_[std::size_t(first) * width_];
            const std::uint8_t* from = page.pixels + std::size_t(first) * page.pitch;
            if (page.pitch == width_) return void(std::memcpy(to, from, std::size_t(end - first) * width_));
            for (int y = first; y < end; ++y, to += width_, from += page.pitch)
                std::memcpy(to, from, std::size_t(width_));
        });
        known_ = true;
        tracker_.Took(page, {0, 0, width_, height_});
        return Whole();
    }
    rects_.clear();
    TRect taken;
    CopyDifferingSpans(page, pixels_.data(), area, [&](int y, int first, int end) {
        AddSpan(rects_, y, first, end);
        taken.Add({first, y, end, y + 1});
    });
    tracker_.Took(page, taken);
    if (rects_.size() > kMaxRects) rects_.assign(1, taken);
    return rects_;
}

}  // namespace backend
