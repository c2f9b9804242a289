// The frame conversion: the rectangles the mirror found, through its
// palette table.
#include "backend/presenter.h"

#include "base/table_lookup.h"

namespace backend {

Presenter::Presenter() {
    mirror_.Update(VisiblePage{});
    frame_.assign(std::size_t(Width()) * Height(), 0);
}

std::vector<TRect> Presenter::Present() {
    std::vector<TRect> changes = mirror_.Update();
    const int width = Width();
    frame_.resize(std::size_t(width) * Height());
    for (const TRect& change : changes)
        for (int y = change.Top; y < change.Bottom; ++y) {
            const std::size_t at = std::size_t(y) * width + change.Left;
            LookupRow(mirror_.Pixels() + at, frame_.data() + at, change.Right - change.Left, mirror_.Lookup());
        }
    return changes;
}

}  // namespace backend
