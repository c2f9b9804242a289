// File and folder names as the program carries them, in UTF-8, handed to the
// system in this one place: a POSIX system takes the bytes as they are, and
// Windows, whose narrow calls read another code page, gets them as UTF-16
// through its wide calls, so a folder with any name opens everywhere.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace files {

// Opens `name` for reading only, without waiting (a pipe under the name would
// block a POSIX open) and without handing the descriptor to programs started
// later. Returns the descriptor, or -1 with errno set.
int OpenToRead(const std::string& name);

// std::fopen for a UTF-8 name.
std::FILE* Open(const std::string& name, const char* mode);

// Makes `name` the current folder. Returns 0, or -1 with errno set.
int EnterFolder(const std::string& name);

// A path from UTF-8 and back, whatever the system's own encoding of paths.
std::filesystem::path PathOf(std::string_view name);
std::string NameOf(const std::filesystem::path& path);

#ifdef _WIN32
// UTF-8 as Windows' wide calls take it; a sequence that is no UTF-8 becomes
// replacement characters (and so names no file).
std::wstring Utf16(std::string_view text);
#endif

}  // namespace files
