// Where each page of a flip chain may differ from what an output shows: the
// one record behind every screen that keeps what it showed and sends only
// what changed.
#pragma once

#include <cstdint>

#include "backend/backend.h"
#include "base/wintypes.h"

namespace backend {

// One output (a window, a canvas, a texture) shows one page at a time. For
// each of the two pages of a flip chain, known by their pixels, the tracker
// keeps the area where that page may differ from what the output shows:
// what the display named as written to it since the output last took it
// in, and what the output took from the other page since. A page never
// seen, or one whose change the display did not know, may differ anywhere.
class ChangeTracker {
public:
    // Notes a page given to the backend: the area it names (anywhere, when
    // its change is not known) may now differ. A page without pixels notes
    // nothing. A third set of pixels takes the place of the page noted less
    // lately.
    void Note(const VisiblePage& page);

    // The part of `page` (which has pixels) that may differ from what the
    // output shows, the whole page when that is not known; the page's record
    // then starts afresh, as the output is brought up to date there.
    TRect Take(const VisiblePage& page);

    // The output now shows `page`'s pixels in `area`: the other page may
    // differ there.
    void Took(const VisiblePage& page, const TRect& area);

    // The output shows neither page any longer (black, a box laid over it,
    // a picture lost): both may differ anywhere.
    void Forget();

private:
    struct Record {
        const std::uint8_t* pixels = nullptr;
        bool anywhere = true;
        TRect area;  // when not anywhere
        void Add(const TRect& a) {
            if (!anywhere) area.Add(a);
        }
    };
    Record& RecordOf(const std::uint8_t* pixels);

    Record records_[2];
    int last_ = 0;  // the record noted last; a new page replaces the other one
};

// Whether a screen shows black for `page` instead of its pixels: nothing is
// shown, or the page is not yet drawn (its pixels are undefined), or it
// cannot be read whole.
inline bool ShowsBlack(const VisiblePage& page) {
    return !page.pixels || !page.palette || !page.drawn || page.width <= 0 || page.height <= 0 ||
           page.pitch < page.width;
}

}  // namespace backend
