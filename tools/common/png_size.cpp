// The refusal of a PNG too large to read, in words shared by the libpng
// reader and the page, whose PNGs the browser inflates.
#include "common/png_reader.h"

std::string PngSizeRefusal(std::int64_t width, std::int64_t height, int maxSide, std::int64_t maxPixels) {
    if (width <= maxSide && height <= maxSide && width * height <= maxPixels) return "";
    return "is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, larger than the program's picture reader takes (at most " + std::to_string(maxSide) +
           " pixels a side and " + std::to_string(maxPixels) + " pixels in all)";
}
