// Holds the backend chosen at program start.
#include "backend/backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace backend {

static Backend* current = nullptr;

Backend& Current() {
    if (!current) {
        std::fputs("zentil: no backend was set before the platform was used\n", stderr);
        std::abort();
    }
    return *current;
}

void SetCurrent(Backend* backend) { current = backend; }

VisiblePage Accumulate(const VisiblePage& earlier, const VisiblePage& later) {
    VisiblePage page = later;
    if (!earlier.rowsKnown || !later.rowsKnown) {
        page.rowsKnown = false;
    } else if (earlier.changedTop < earlier.changedBottom) {
        if (later.changedTop < later.changedBottom) {
            page.changedTop = std::min(earlier.changedTop, later.changedTop);
            page.changedBottom = std::max(earlier.changedBottom, later.changedBottom);
        } else {
            page.changedTop = earlier.changedTop;
            page.changedBottom = earlier.changedBottom;
        }
    }
    return page;
}

}  // namespace backend
