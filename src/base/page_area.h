// A rectangle of a page, grown to cover others: how the display notes what it
// wrote to each page, and how a screen notes what it must compare and send.
#pragma once

#include <algorithm>

// Columns left..right-1 of rows top..bottom-1; empty when either run is.
struct PageArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    // Grows to the smallest rectangle that also covers a; an empty a adds
    // nothing.
    void Add(const PageArea& a) {
        if (a.Empty()) return;
        if (Empty()) {
            *this = a;
            return;
        }
        left = std::min(left, a.left);
        top = std::min(top, a.top);
        right = std::max(right, a.right);
        bottom = std::max(bottom, a.bottom);
    }
    friend bool operator==(const PageArea&, const PageArea&) = default;
};
