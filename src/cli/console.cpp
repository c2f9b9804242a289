// The starting console of a Windows program for the desktop.
#include "cli/console.h"

#ifdef _WIN32
#include <cstdio>

#include <windows.h>
#endif

namespace cli {

void UseStartingConsole() {
#ifdef _WIN32
    // A stream already sent somewhere (a file, a pipe) stays there.
    const bool outFree = GetStdHandle(STD_OUTPUT_HANDLE) == nullptr;
    const bool errFree = GetStdHandle(STD_ERROR_HANDLE) == nullptr;
    if (!(outFree || errFree) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (outFree) std::freopen("CONOUT$", "w", stdout);
    if (errFree) std::freopen("CONOUT$", "w", stderr);
#endif
}

}  // namespace cli
