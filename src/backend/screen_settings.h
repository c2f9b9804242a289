// How a desktop backend first shows its window, as the command line asks:
// the same settings for every desktop system.
#pragma once

#include "backend/viewport.h"

namespace backend {

enum class WindowMode : unsigned char { FullScreen, Window };

// How the window is first shown; Alt+Enter switches the mode later.
struct ScreenSettings {
    WindowMode mode = WindowMode::FullScreen;  // Window: a resizable 800 x 600 window
    PageScale scale = PageScale::Fit;
    int display = 0;  // the monitor, counted from 0
};

}  // namespace backend
