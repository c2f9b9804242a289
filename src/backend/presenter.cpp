// Which frame shows which page, and the conversion of the rectangles its
// mirror found through the mirror's palette table.
#include "backend/presenter.h"

#include "base/page_conversion.h"

namespace backend {

Presenter::Presenter() {
    for (PageFrame& slot : slots_) Convert(slot, slot.mirror.Update(VisiblePage{}));
}

// The frame that shows these pixels, or else one that shows no page, or else
// the one shown least lately.
int Presenter::SlotOf(const std::uint8_t* pixels) const {
    for (int s = 0; s < 2; ++s)
        if (slots_[s].pixels == pixels) return s;
    for (int s = 0; s < 2; ++s)
        if (!slots_[s].pixels) return s;
    return LeastLately();
}

void Presenter::Show(const VisiblePage& page) {
    page_ = page;
    // A page not drawn yet shows black, but what the display names for it
    // counts once it is drawn.
    if (!page.pixels) return;
    PageFrame& slot = slots_[SlotOf(page.pixels)];
    slot.pixels = page.pixels;
    slot.mirror.Show(page);
}

void Presenter::ForgetFrames() {
    for (PageFrame& slot : slots_) slot.mirror.Forget();
}

std::vector<TRect> Presenter::Present() {
    if (ShowsBlack(page_)) {
        // Black stays on a frame already black, or else goes on the frame
        // shown least lately; the other keeps its page.
        if (slots_[slot_].pixels) slot_ = LeastLately();
        PageFrame& slot = slots_[slot_];
        slot.pixels = nullptr;
        if (slot.mirror.Width() != width_ || slot.mirror.Height() != height_) slot.mirror.Resize(width_, height_);
    } else {
        width_ = page_.width;
        height_ = page_.height;
        slot_ = SlotOf(page_.pixels);
        if (slots_[slot_].pixels != page_.pixels) {  // black took its frame after it was shown
            slots_[slot_].pixels = page_.pixels;
            slots_[slot_].mirror.Show(page_);
        }
    }
    PageFrame& slot = slots_[slot_];
    slot.used = ++clock_;
    return Convert(slot, slot.pixels ? slot.mirror.Update() : slot.mirror.Update(VisiblePage{}));
}

std::vector<TRect> Presenter::Convert(PageFrame& slot, std::vector<TRect> changes) {
    const int width = slot.mirror.Width();
    slot.frame.resize(std::size_t(width) * slot.mirror.Height());
    for (const TRect& change : changes) {
        const std::size_t at = std::size_t(change.Top) * width + change.Left;
        conversion::Convert({slot.mirror.Pixels() + at, width}, {slot.frame.data() + at, width},
                            change.Right - change.Left, change.Bottom - change.Top, slot.mirror.Lookup());
    }
    return changes;
}

}  // namespace backend
