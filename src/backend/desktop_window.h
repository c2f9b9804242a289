// What the desktop windows (SDL's and Win32's) say and size alike: the
// title, the framed window's client size, and the line for a monitor the
// screen lacks. Free of the page's types, so that a file that sees the
// system's headers can use it too.
#pragma once

#include <string>

#include "backend/window_rect.h"

namespace backend {

constexpr const char* kWindowTitle = "Zentil";
// The framed window's client size: the page's own, which is also the page
// size assumed until the program draws.
constexpr Extent kWindowSize{800, 600};

// "no display 2: this screen has 1 monitor, counted from 0".
std::string NoSuchDisplay(int display, int monitors);

}  // namespace backend
