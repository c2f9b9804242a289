// Where the running program's file is, as the system tells it.
#include "cli/play_folder.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace cli {

std::filesystem::path ProgramPath() {
#if defined(__linux__)
    // The kernel's link names the file the process was started from, links
    // already resolved, so a program started through a link in another
    // folder still finds its own install.
    std::error_code ec;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return program;
#elif defined(_WIN32)
    // The system's own path, in UTF-16 and as long as it is.
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, program.data(), DWORD(program.size()));
        if (length == 0) return {};
        if (length < program.size()) {
            program.resize(length);
            return std::filesystem::path(program);
        }
        program.resize(program.size() * 2);
    }
#else
    return {};
#endif
}

}  // namespace cli
