// The system's calls for names: POSIX as they are, Windows through UTF-16.
#include "base/file_names.h"

#include <fcntl.h>

#include <cerrno>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace files {

#ifdef _WIN32

std::wstring Utf16(std::string_view text) {
    // An empty text returns at once, since MultiByteToWideChar takes a zero length as an error.
    if (text.empty()) return {};
    // The first call only counts the UTF-16 units; the second writes them into a string of exactly
    // that length.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

// _O_BINARY stops the C library from translating line ends in the bytes read.
int OpenToRead(const std::string& name) { return _wopen(Utf16(name).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT); }

// _wfopen takes its mode as wide text too, so the mode goes through the same conversion.
std::FILE* Open(const std::string& name, const char* mode) { return _wfopen(Utf16(name).c_str(), Utf16(mode).c_str()); }

int EnterFolder(const std::string& name) { return _wchdir(Utf16(name).c_str()); }

#else

// O_NONBLOCK stays set on the descriptor after the open, for the reads that follow as well.
int OpenToRead(const std::string& name) { return ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }

std::FILE* Open(const std::string& name, const char* mode) { return std::fopen(name.c_str(), mode); }

int EnterFolder(const std::string& name) { return ::chdir(name.c_str()); }

#endif

// char8_t and char hold the same bytes; the standard's UTF-8 paths want the former.
std::filesystem::path PathOf(std::string_view name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string NameOf(const std::filesystem::path& path) {
    // u8string holds the same bytes as char8_t, copied one for one into a plain string.
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace files
