// Which rows of each page of a flip chain were written since the backend was
// last given that page, so a backend that keeps what each page showed
// compares only those rows.
#pragma once

#include <algorithm>
#include <utility>

// Rows top..bottom-1; empty when top >= bottom.
struct RowRange {
    int top = 0;
    int bottom = 0;
    // Grows to cover r as well, with any rows between; an empty r adds nothing.
    void Add(const RowRange& r) {
        if (r.top >= r.bottom) return;
        if (top >= bottom) {
            *this = r;
            return;
        }
        top = std::min(top, r.top);
        bottom = std::max(bottom, r.bottom);
    }
};

// The record of a chain's two pages, indexed by pixel buffer (0 or 1).
class ChangedRows {
public:
    // A new chain's pages were never shown: every row counts as changed.
    explicit ChangedRows(int height) : pages_{RowRange{0, height}, RowRange{0, height}} {}
    void Wrote(int page, int top, int bottom) { pages_[page].Add({top, bottom}); }
    // The rows written to `page` since the last Take; the record starts afresh.
    RowRange Take(int page) { return std::exchange(pages_[page], RowRange{}); }

private:
    RowRange pages_[2];
};
