// The starting console of a Windows program for the desktop, and the box
// for the start's messages when there is none.
#include "cli/console.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>

#include "base/file_names.h"
#endif

namespace cli {
namespace {

bool errorsSeen = true;

}  // namespace

void UseStartingConsole() {
#ifdef _WIN32
    // A stream already sent somewhere (a file, a pipe) stays there.
    const bool outFree = GetStdHandle(STD_OUTPUT_HANDLE) == nullptr;
    const bool errFree = GetStdHandle(STD_ERROR_HANDLE) == nullptr;
    if (!(outFree || errFree)) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        errorsSeen = !errFree;
        return;
    }
    if (outFree) std::freopen("CONOUT$", "w", stdout);
    if (errFree) std::freopen("CONOUT$", "w", stderr);
#endif
}

bool ErrorsSeen() { return errorsSeen; }

void Complain(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
#ifdef _WIN32
    if (errorsSeen) return;
    std::string shown = text;
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    MessageBoxW(nullptr, files::Utf16(shown).c_str(), L"Zentil", MB_OK | MB_ICONSTOP | MB_SETFOREGROUND);
#endif
}

}  // namespace cli
