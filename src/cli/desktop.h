// The desktop's window the program start opens, whichever system it runs on.
#pragma once

#include <memory>
#include <string>

#include "backend/backend.h"
#include "backend/screen_settings.h"

namespace cli {

// Opens the desktop's window as `settings` say: SDL's on Linux, the Win32
// backend's on Windows. Null, with one line naming the cause in `error`, when
// there is no display to open it on.
std::unique_ptr<backend::Backend> OpenDesktop(const backend::ScreenSettings& settings, std::string& error);

}  // namespace cli
