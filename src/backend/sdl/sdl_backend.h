// The SDL2 backend: one window, over the whole screen or not, showing the
// 8-bit page through its palette, scaled with its aspect kept.
#pragma once

#include <memory>
#include <string>

#include "backend/backend.h"
#include "backend/screen_settings.h"

namespace backend {

// Opens the window. Without a display (or on any other failure) it returns
// null and puts one line naming the cause in `error`.
std::unique_ptr<Backend> CreateSdl(const ScreenSettings& settings, std::string& error);

}  // namespace backend
