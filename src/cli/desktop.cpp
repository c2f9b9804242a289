// The desktop's window, chosen when the program is built.
#include "cli/desktop.h"

#ifdef _WIN32
#include "backend/win32/win32_backend.h"
#else
#include "backend/sdl/sdl_backend.h"
#endif

namespace cli {

std::unique_ptr<backend::Backend> OpenDesktop(const backend::ScreenSettings& settings, std::string& error) {
#ifdef _WIN32
    return backend::CreateWin32(settings, error);
#else
    return backend::CreateSdl(settings, error);
#endif
}

}  // namespace cli
