// The change tracker's two records.
#include "backend/change_tracker.h"

namespace backend {

ChangeTracker::Record& ChangeTracker::RecordOf(const std::uint8_t* pixels) {
    // The record noted last is tried first, then the other one. When neither holds these pixels,
    // the other one (the less lately noted) is replaced by a fresh record that may differ
    // anywhere.
    if (records_[last_].pixels != pixels) {
        last_ = 1 - last_;
        if (records_[last_].pixels != pixels) records_[last_] = Record{pixels, true, {}};
    }
    return records_[last_];
}

void ChangeTracker::Note(const VisiblePage& page) {
    if (!page.pixels) return;
    Record& record = RecordOf(page.pixels);
    if (page.changeKnown)
        record.Add(page.changed);
    else
        record.anywhere = true;
}

TRect ChangeTracker::Take(const VisiblePage& page) {
    Record& record = RecordOf(page.pixels);
    const TRect area = record.anywhere ? TRect{0, 0, page.width, page.height} : record.area;
    // The page's record restarts as known and empty, because the output is now up to date with it.
    record = Record{page.pixels, false, {}};
    return area;
}

void ChangeTracker::Took(const VisiblePage& page, const TRect& area) {
    // Only the other page's record grows: the output's pixels changed in `area` without changing
    // it.
    for (Record& record : records_)
        if (record.pixels != page.pixels) record.Add(area);
}

void ChangeTracker::Forget() {
    for (Record& record : records_) record.anywhere = true;
}

}  // namespace backend
