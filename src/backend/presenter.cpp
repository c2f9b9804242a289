// The page-to-frame conversion: a 256-entry lookup table from the palette,
// and a shadow of the page so a present after a pointer move converts a few
// short spans instead of the whole page.
#include "backend/presenter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace backend {

namespace {

void ConvertSpan(const std::uint8_t* from, std::uint32_t* to, int count, const std::array<std::uint32_t, 256>& lookup) {
    int i = 0;
    // Eight at a time: the loads of the lookup table are independent, so the
    // processor overlaps them (a plain loop is about a third slower).
    for (; i + 8 <= count; i += 8) {
        const std::uint32_t a = lookup[from[i]], b = lookup[from[i + 1]], c = lookup[from[i + 2]],
                            d = lookup[from[i + 3]], e = lookup[from[i + 4]], f = lookup[from[i + 5]],
                            g = lookup[from[i + 6]], h = lookup[from[i + 7]];
        to[i] = a;
        to[i + 1] = b;
        to[i + 2] = c;
        to[i + 3] = d;
        to[i + 4] = e;
        to[i + 5] = f;
        to[i + 6] = g;
        to[i + 7] = h;
    }
    for (; i < count; ++i) to[i] = lookup[from[i]];
}

// The first and one past the last byte where two rows differ, looked for a
// word at a time from each end. The rows are known to differ somewhere.
std::pair<int, int> DifferingSpan(const std::uint8_t* a, const std::uint8_t* b, int count) {
    int first = 0;
    while (first + 8 <= count) {
        std::uint64_t x, y;
        std::memcpy(&x, a + first, 8);
        std::memcpy(&y, b + first, 8);
        if (x != y) break;
        first += 8;
    }
    while (a[first] == b[first]) ++first;
    int end = count;
    while (end - 8 >= first) {
        std::uint64_t x, y;
        std::memcpy(&x, a + end - 8, 8);
        std::memcpy(&y, b + end - 8, 8);
        if (x != y) break;
        end -= 8;
    }
    while (a[end - 1] == b[end - 1]) --end;
    return {first, end};
}

}  // namespace

void Presenter::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    frame_.assign(std::size_t(width) * height, 0);
    shadow_.clear();
    black_ = true;
}

FrameChange Presenter::ShowBlack() {
    if (black_) return {};
    std::fill(frame_.begin(), frame_.end(), 0u);
    shadow_.clear();
    black_ = true;
    return {0, 0, width_, height_};
}

bool Presenter::TakePalette(const PALETTEENTRY* palette) {
    std::array<std::uint32_t, 256> lookup;
    for (int i = 0; i < 256; ++i) lookup[i] = Pixel(palette[i]);
    if (lookup == lookup_) return false;
    lookup_ = lookup;
    return true;
}

FrameChange Presenter::ConvertAll(const VisiblePage& page) {
    shadow_.resize(std::size_t(width_) * height_);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = page.pixels + std::size_t(y) * page.pitch;
        ConvertSpan(row, &frame_[std::size_t(y) * width_], width_, lookup_);
        std::memcpy(&shadow_[std::size_t(y) * width_], row, std::size_t(width_));
    }
    black_ = false;
    return {0, 0, width_, height_};
}

FrameChange Presenter::ConvertChanges(const VisiblePage& page) {
    FrameChange change{width_, height_, 0, 0};
    // Rows outside the range the display names cannot differ from the
    // shadow, so only those inside it are compared.
    const int top = page.rowsKnown ? std::max(page.changedTop, 0) : 0;
    const int bottom = page.rowsKnown ? std::min(page.changedBottom, height_) : height_;
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* row = page.pixels + std::size_t(y) * page.pitch;
        std::uint8_t* shadow = &shadow_[std::size_t(y) * width_];
        if (std::memcmp(row, shadow, std::size_t(width_)) == 0) continue;
        const auto [first, end] = DifferingSpan(row, shadow, width_);
        ConvertSpan(row + first, &frame_[std::size_t(y) * width_ + first], end - first, lookup_);
        std::memcpy(shadow + first, row + first, std::size_t(end - first));
        change.left = std::min(change.left, first);
        change.right = std::max(change.right, end);
        change.top = std::min(change.top, y);
        change.bottom = y + 1;
    }
    return change.Empty() ? FrameChange{} : change;
}

FrameChange Presenter::Present(const VisiblePage& page) {
    if (!page.pixels || !page.palette || page.width <= 0 || page.height <= 0 || page.pitch < page.width)
        return ShowBlack();
    if (page.width != width_ || page.height != height_) Resize(page.width, page.height);
    // A palette change recolours every pixel; a page not seen before (after
    // black or a new size) has no shadow to compare with.
    const bool paletteChanged = TakePalette(page.palette);
    if (shadow_.empty() || paletteChanged) return ConvertAll(page);
    return ConvertChanges(page);
}

}  // namespace backend
