// Where the running program's file is, as the system tells it.
#include "cli/play_folder.h"

#include <system_error>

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
#else
    return {};
#endif
}

}  // namespace cli
