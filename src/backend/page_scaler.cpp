// The scaler's tables: for each window column and row of the page rectangle
// the page column or row under its centre, and the reverse, where each page
// column or row starts in the window.
#include "backend/page_scaler.h"

#include <algorithm>
#include <cstring>

namespace backend {

namespace {

// The page index under the centre of each of `span` window pixels, when
// `pageSpan` page pixels are stretched over them.
std::vector<int> Sources(int span, int pageSpan) {
    std::vector<int> sources(static_cast<std::size_t>(span));
    for (int d = 0; d < span; ++d)
        sources[std::size_t(d)] = int(std::min<std::int64_t>((2 * std::int64_t(d) + 1) * pageSpan / (2 * std::int64_t(span)),
                                                            pageSpan - 1));
    return sources;
}

// For each page index p (and pageSpan itself) the first window pixel whose
// source is p or later.
std::vector<int> Firsts(const std::vector<int>& sources, int pageSpan) {
    std::vector<int> firsts(static_cast<std::size_t>(pageSpan) + 1);
    std::size_t d = 0;
    for (int p = 0; p <= pageSpan; ++p) {
        while (d < sources.size() && sources[d] < p) ++d;
        firsts[std::size_t(p)] = int(d);
    }
    return firsts;
}

}  // namespace

void PageScaler::Fit(const Viewport& viewport) {
    viewport_ = viewport;
    sourceX_ = Sources(viewport.page.width, viewport.pageSize.width);
    sourceY_ = Sources(viewport.page.height, viewport.pageSize.height);
    firstX_ = Firsts(sourceX_, viewport.pageSize.width);
    firstY_ = Firsts(sourceY_, viewport.pageSize.height);
}

PixelRect PageScaler::Cover(const TRect& part) const {
    const int pw = viewport_.pageSize.width, ph = viewport_.pageSize.height;
    const int left = firstX_[std::size_t(std::clamp(part.Left, 0, pw))];
    const int right = firstX_[std::size_t(std::clamp(part.Right, 0, pw))];
    const int top = firstY_[std::size_t(std::clamp(part.Top, 0, ph))];
    const int bottom = firstY_[std::size_t(std::clamp(part.Bottom, 0, ph))];
    if (right <= left || bottom <= top) return {};
    return {viewport_.page.x + left, viewport_.page.y + top, right - left, bottom - top};
}

PixelRect PageScaler::Draw(const std::uint8_t* pixels, int pitch, const std::array<std::uint32_t, 256>& lookup,
                           const TRect& part, std::uint32_t* target, int targetPitch) const {
    const PixelRect cover = Cover(part);
    if (cover.width == 0) return cover;
    const int left = cover.x - viewport_.page.x;
    const int top = cover.y - viewport_.page.y;
    const std::uint32_t* previous = nullptr;
    for (int dy = top; dy < top + cover.height; ++dy) {
        std::uint32_t* out = target + std::size_t(viewport_.page.y + dy) * targetPitch + cover.x;
        // Rows that repeat a page row (scaled up) are copies of the row above.
        if (previous && sourceY_[std::size_t(dy)] == sourceY_[std::size_t(dy - 1)]) {
            std::memcpy(out, previous, std::size_t(cover.width) * sizeof(std::uint32_t));
        } else {
            const std::uint8_t* row = pixels + std::size_t(sourceY_[std::size_t(dy)]) * pitch;
            const int* sx = &sourceX_[std::size_t(left)];
            for (int i = 0; i < cover.width; ++i) out[i] = lookup[row[sx[i]]];
        }
        previous = out;
    }
    return cover;
}

}  // namespace backend
