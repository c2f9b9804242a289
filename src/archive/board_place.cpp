// Folder or archive, decided by what the name names.
#include "archive/board_place.h"

#include <filesystem>
#include <system_error>

#include "archive/board_archive.h"
#include "base/file_names.h"

namespace archive {

bool NamesArchive(const std::string& place) {
    std::error_code ec;
    // With the error_code overload nothing throws; on an error the status does not exist, so a
    // missing or unreadable place counts as a folder.
    const auto status = std::filesystem::status(files::PathOf(place), ec);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::string HoldBoardArchive(const std::string& path) {
    BoardArchive read = ReadBoardArchive(path);
    // Files are held only when there is no refusal. If the file cannot be opened, the reason is
    // the system's error text.
    if (!read.refusal.empty()) return "cannot open board archive '" + path + "': " + read.refusal;
    board_source::HoldInMemory(std::move(read.files));
    return "";
}

}  // namespace archive
