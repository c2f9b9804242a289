// The Win32 backend: one window on the plain Win32 API, over a whole monitor
// or in a frame, showing the 8-bit page through its palette, scaled with its
// aspect kept.
#pragma once

#include <memory>
#include <string>

#include "backend/backend.h"
#include "backend/screen_settings.h"

namespace backend {

// Opens the window. On failure it returns null and puts one line naming the
// cause in `error`.
std::unique_ptr<Backend> CreateWin32(const ScreenSettings& settings, std::string& error);

}  // namespace backend
