// The SDL2 backend: one window, over the whole screen or not, showing the
// 8-bit page through its palette, scaled with its aspect kept.
#pragma once

#include <memory>
#include <string>

#include "backend/backend.h"
#include "backend/viewport.h"

namespace backend {

enum class WindowMode : unsigned char { FullScreen, Window };

// How the window is first shown; Alt+Enter switches the mode later.
struct ScreenSettings {
    WindowMode mode = WindowMode::FullScreen;  // Window: a resizable 800 x 600 window
    PageScale scale = PageScale::Fit;
    int display = 0;  // the monitor, counted from 0
};

// Opens the window. Without a display (or on any other failure) it returns
// null and puts one line naming the cause in `error`.
std::unique_ptr<Backend> CreateSdl(const ScreenSettings& settings, std::string& error);

}  // namespace backend
