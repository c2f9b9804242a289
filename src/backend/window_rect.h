// Sizes and rectangles in a window's own pixels: the one rectangle every
// screen sends and the Win32 window takes, kept apart from the page's types
// so that a file that sees the system's headers can use it too.
#pragma once

namespace backend {

struct Extent {
    int width = 0;
    int height = 0;
    friend bool operator==(const Extent&, const Extent&) = default;
};

// x, y is the top-left corner; the rectangle covers width columns and height
// rows from there.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace backend
