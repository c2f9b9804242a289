// The desktop windows' painting: the mirror asked what differs, the scaler
// drawing each part through the palette into the window's picture.
#include "backend/window_painter.h"

#include <cstring>

namespace backend {

// Only notes the page; pageChanged_ makes the next Prepare ask the mirror what differs, so several
// Shows before one present cost one comparison.
void WindowPainter::Show(const VisiblePage& page) {
    mirror_.Show(page);
    pageChanged_ = true;
}

bool WindowPainter::Prepare(const Viewport& viewport, bool everything) {
    const Viewport& fitted = scaler_.Fitted();
    // A viewport that places the page elsewhere or at another size refits the scaler, and every
    // old pixel in the picture is then wrong, so the whole picture is repainted.
    if (everything || !(viewport.page == fitted.page) || !(viewport.pageSize == fitted.pageSize)) {
        scaler_.Fit(viewport);
        everything_ = true;
    }
    changes_ = nullptr;
    // The mirror is compared only when a page came in or everything is painted anyway; otherwise
    // changes_ stays null and Paint draws nothing but a whole repaint.
    if (pageChanged_ || everything_) changes_ = &mirror_.Update();
    pageChanged_ = false;
    if (!everything_ && (!changes_ || changes_->empty())) return false;
    // The mirror's page differs in size from the one the viewport was placed for: everything_
    // stays set, so the next present that sees a fitted viewport paints the whole picture.
    if (Extent{mirror_.Width(), mirror_.Height()} == viewport.pageSize) return true;
    everything_ = true;
    return false;
}

const std::vector<PixelRect>& WindowPainter::Paint(const WindowPicture& picture) {
    painted_.clear();
    if (everything_) {
        // Each row is cleared to black (zero) across width * 4 bytes, stepping by pitch pixels, so
        // the bars outside the scaled page show black.
        for (int y = 0; y < picture.size.height; ++y)
            std::memset(picture.pixels + std::size_t(y) * std::size_t(picture.pitch), 0,
                        std::size_t(picture.size.width) * 4);
        Draw({0, 0, mirror_.Width(), mirror_.Height()}, picture);
        painted_.push_back({0, 0, picture.size.width, picture.size.height});
    } else if (changes_) {
        for (const TRect& change : *changes_)
            if (const PixelRect drawn = Draw(change, picture); drawn.width > 0) painted_.push_back(drawn);
    }
    // Reset here, so a Paint with no Prepare before it paints and returns nothing.
    everything_ = false;
    changes_ = nullptr;
    return painted_;
}

PixelRect WindowPainter::Draw(const TRect& part, const WindowPicture& picture) const {
    return scaler_.Draw(mirror_.Pixels(), mirror_.Width(), mirror_.Lookup(), part, picture.pixels, picture.pitch);
}

}  // namespace backend
