// The mirror's comparison: row by row against the page, each changed row's
// differing span taken in, neighbouring rows gathered into rectangles.
#include "backend/page_mirror.h"

#include <algorithm>
#include <cstring>

namespace backend {

namespace {

// The first and one past the last byte where two rows differ; the rows are
// known to differ somewhere.
std::pair<int, int> DifferingSpan(const std::uint8_t* a, const std::uint8_t* b, int count) {
    int first = 0;
    while (a[first] == b[first]) ++first;
    int end = count;
    while (a[end - 1] == b[end - 1]) --end;
    return {first, end};
}

// Rows whose spans touch or overlap the band below which they lie join it;
// anything else starts a new band.
void AddSpan(std::vector<FrameChange>& bands, int y, int first, int end) {
    if (!bands.empty()) {
        FrameChange& last = bands.back();
        if (last.bottom == y && first <= last.right && end >= last.left) {
            last.left = std::min(last.left, first);
            last.right = std::max(last.right, end);
            last.bottom = y + 1;
            return;
        }
    }
    bands.push_back({first, y, end, y + 1});
}

FrameChange Union(const std::vector<FrameChange>& rects) {
    FrameChange all = rects.front();
    for (const FrameChange& r : rects) {
        all.left = std::min(all.left, r.left);
        all.top = std::min(all.top, r.top);
        all.right = std::max(all.right, r.right);
        all.bottom = std::max(all.bottom, r.bottom);
    }
    return all;
}

}  // namespace

void PageMirror::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(std::size_t(width) * height, 0);
    known_ = false;
}

std::vector<FrameChange> PageMirror::Update(const VisiblePage& page) {
    const bool black = !page.pixels || !page.palette || page.width <= 0 || page.height <= 0 || page.pitch < page.width;
    if (black) {
        // Index 0 everywhere through an all-black palette.
        const bool wasBlack = known_ && std::all_of(lookup_.begin(), lookup_.end(), [](std::uint32_t c) { return c == 0; });
        std::fill(pixels_.begin(), pixels_.end(), 0);
        lookup_.fill(0);
        if (wasBlack) return {};
        known_ = true;
        return {{0, 0, width_, height_}};
    }
    if (page.width != width_ || page.height != height_) Resize(page.width, page.height);
    std::array<std::uint32_t, 256> lookup;
    for (int i = 0; i < 256; ++i) lookup[i] = Presenter::Pixel(page.palette[i]);
    if (lookup != lookup_) {
        lookup_ = lookup;
        known_ = false;
    }
    return TakeRows(page);
}

std::vector<FrameChange> PageMirror::TakeRows(const VisiblePage& page) {
    if (!known_) {
        for (int y = 0; y < height_; ++y)
            std::memcpy(&pixels_[std::size_t(y) * width_], page.pixels + std::size_t(y) * page.pitch, std::size_t(width_));
        known_ = true;
        return {{0, 0, width_, height_}};
    }
    // Every row is compared, not only the rows the display names: after a
    // flip the other page is on show, and the window holds neither page's
    // last state but whatever was sent to it last.
    std::vector<FrameChange> bands;
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = page.pixels + std::size_t(y) * page.pitch;
        std::uint8_t* mirrored = &pixels_[std::size_t(y) * width_];
        if (std::memcmp(row, mirrored, std::size_t(width_)) == 0) continue;
        const auto [first, end] = DifferingSpan(row, mirrored, width_);
        std::memcpy(mirrored + first, row + first, std::size_t(end - first));
        AddSpan(bands, y, first, end);
    }
    if (bands.size() > kMaxRects) return {Union(bands)};
    return bands;
}

}  // namespace backend
