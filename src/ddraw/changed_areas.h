// What was written to each page of a flip chain since the backend was last
// given that page, so a backend that keeps what each page showed compares
// only that rectangle.
#pragma once

#include <utility>

#include "base/wintypes.h"

// The record of a chain's two pages, indexed by pixel buffer (0 or 1).
class ChangedAreas {
public:
    // A new chain's pages were never shown: all of each counts as changed.
    ChangedAreas(int width, int height) : pages_{TRect{0, 0, width, height}, TRect{0, 0, width, height}} {}
    void Wrote(int page, const TRect& area) { pages_[page].Add(area); }
    // What was written to `page` since the last Take; the record starts afresh.
    TRect Take(int page) { return std::exchange(pages_[page], TRect{}); }

private:
    TRect pages_[2];
};
