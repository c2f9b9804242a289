// What the conversion's instruction-set levels each provide, and the plain
// loop every level must match. Each level's file is built for its own
// processor, so nothing here may be an inline function that a file built
// for a wider instruction set could lend to another.
#pragma once

#include "base/page_conversion.h"

namespace conversion {

// The loops of one level. They get rectangles that are not empty.
struct Kernels {
    // Converts width x height indexes through a 256-entry table.
    void (*convert)(Indexes from, Frame to, int width, int height, const std::uint32_t* table);
};

// Each level's own loops, or null where this build has no such level. The
// other levels borrow these (see page_conversion.cpp).
const Kernels* PortableKernels();
const Kernels* Sse2Kernels();

}  // namespace conversion
