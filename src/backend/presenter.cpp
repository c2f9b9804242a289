// The page-to-frame conversion: a 256-entry lookup table from the palette,
// and a shadow of the page so a present after a pointer move converts a few
// short spans instead of the whole page.
#include "backend/presenter.h"

#include "backend/differing_span.h"
#include "base/table_lookup.h"

#include <algorithm>
#include <cstring>

namespace backend {

namespace {

void ConvertSpan(const std::uint8_t* from, std::uint32_t* to, int count, const std::array<std::uint32_t, 256>& lookup) {
    LookupRow(from, to, count, lookup);
}

}  // namespace

void Presenter::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    for (PageFrame& slot : slots_) {
        slot.frame.assign(std::size_t(width) * height, 0);
        slot.shadow.clear();
        slot.black = true;
    }
}

void Presenter::ForgetFrames() {
    for (PageFrame& slot : slots_) {
        slot.shadow.clear();
        slot.black = false;  // unknown: the next present of it converts it whole
    }
}

void Presenter::Show(const VisiblePage& page) {
    page_ = page;
    if (!page.pixels) return;
    // The frame that shows this page, or else one that shows no page, or
    // else the one shown least lately.
    int s = slots_[0].pixels == page.pixels ? 0 : slots_[1].pixels == page.pixels ? 1 : -1;
    if (s < 0) {
        if (!slots_[0].pixels)
            s = 0;
        else if (!slots_[1].pixels)
            s = 1;
        else
            s = slots_[0].used <= slots_[1].used ? 0 : 1;
        slots_[s].pixels = page.pixels;
        slots_[s].shadow.clear();
    }
    PageFrame& slot = slots_[s];
    if (page.changeKnown)
        slot.pending.Add(page.changed);
    else
        slot.changeKnown = false;
}

TRect Presenter::ShowBlack(PageFrame& slot) {
    if (slot.black && slot.pixels == nullptr) return {};
    std::fill(slot.frame.begin(), slot.frame.end(), 0);
    slot.shadow.clear();
    slot.pixels = nullptr;
    slot.black = true;
    return {0, 0, width_, height_};
}

bool Presenter::TakePalette(const PALETTEENTRY* palette) {
    std::array<std::uint32_t, 256> lookup;
    for (int i = 0; i < 256; ++i) lookup[i] = Pixel(palette[i]);
    if (lookup == lookup_) return false;
    lookup_ = lookup;
    return true;
}

TRect Presenter::ConvertAll(PageFrame& slot, const VisiblePage& page) {
    slot.shadow.resize(std::size_t(width_) * height_);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = page.pixels + std::size_t(y) * page.pitch;
        ConvertSpan(row, &slot.frame[std::size_t(y) * width_], width_, lookup_);
        std::memcpy(&slot.shadow[std::size_t(y) * width_], row, std::size_t(width_));
    }
    slot.black = false;
    return {0, 0, width_, height_};
}

TRect Presenter::ConvertChanges(PageFrame& slot, const VisiblePage& page, const TRect& area) {
    TRect change;
    CopyDifferingSpans(page, slot.shadow.data(), area, [&](int y, int first, int end) {
        const std::size_t at = std::size_t(y) * width_ + first;
        ConvertSpan(&slot.shadow[at], &slot.frame[at], end - first, lookup_);
        change.Add({first, y, end, y + 1});
    });
    return change;
}

TRect Presenter::Present() {
    const VisiblePage& page = page_;
    if (!page.pixels || !page.palette || page.width <= 0 || page.height <= 0 || page.pitch < page.width) {
        // Black stays on a frame already black, or else goes on the frame
        // shown least lately; the other keeps its page.
        if (slots_[slot_].pixels || !slots_[slot_].black) slot_ = slots_[0].used <= slots_[1].used ? 0 : 1;
        slots_[slot_].used = ++clock_;
        return ShowBlack(slots_[slot_]);
    }
    if (page.width != width_ || page.height != height_) Resize(page.width, page.height);
    // A palette change recolours every pixel of both frames.
    if (TakePalette(page.palette))
        for (PageFrame& s : slots_) s.shadow.clear();
    slot_ = slots_[0].pixels == page.pixels ? 0 : 1;
    PageFrame& slot = slots_[slot_];
    if (slot.pixels != page.pixels) {  // shown and then replaced before any present
        slot.pixels = page.pixels;
        slot.shadow.clear();
    }
    slot.used = ++clock_;
    // What the display did not name cannot differ from what this page
    // showed when it was last presented.
    const TRect area = slot.changeKnown ? slot.pending : TRect{0, 0, width_, height_};
    slot.changeKnown = true;
    slot.pending = {};
    if (slot.shadow.empty()) return ConvertAll(slot, page);
    return ConvertChanges(slot, page, area);
}

}  // namespace backend
