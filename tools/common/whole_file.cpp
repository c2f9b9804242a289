// Whole-or-nothing output files for the tools.
#include "common/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/file_names.h"

// Errors are kept in ec and ignored. Only a regular file is removed, so a device or fifo named as
// the output stays.
void RemoveHalfWritten(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path name = files::PathOf(path);
    if (std::filesystem::is_regular_file(name, ec)) std::filesystem::remove(name, ec);
}

bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
    FILE* file = files::Open(path, "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    // A full disk often shows only at the flush or the close, so both count.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    // errno is saved before fclose because fclose may overwrite it. The error names the write's or
    // flush's reason when that failed, otherwise the close's.
    const int saved = errno;
    if (std::fclose(file) == 0 && written) return true;
    error = std::strerror(written ? errno : saved);
    RemoveHalfWritten(path);
    return false;
}

bool WriteWholeFile(const std::string& path, std::string_view text, std::string& error) {
    // The text is only viewed as bytes here, not copied.
    return WriteWholeFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, error);
}
