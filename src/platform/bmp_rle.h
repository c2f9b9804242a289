// Expands the run-length encoded pixel streams of BMP files (RLE8, RLE4)
// into colour-table indexes.
#pragma once

#include <cstdint>
#include <span>

// Expands stream into out: width * height indexes, top row first, already
// zeroed, since pixels the stream skips (deltas, early end of line, early
// end of bitmap) stay index 0. The stream's rows run bottom-up.
// bitsPerPixel is 8 (RLE8) or 4 (RLE4).
//
// Runs and deltas that reach past the right edge are cut there; a delta
// past the top row ends the picture. The stream may stop without its
// end-of-bitmap mark once the last row is complete; stopping sooner, or in
// the middle of an escape or a literal run, throws EReadError.
void ExpandRle(std::span<const std::uint8_t> stream, int bitsPerPixel, int width, int height,
               std::uint8_t* out);
