// The names of a zip archive's entries, read from its central directory
// alone, to say what an archive at OUT holds besides a board before pack
// would replace it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pack {

// The entries' names in the archive's order; empty when the file is no zip
// this reader understands (cut short, or a zip64 directory). Reads the
// file's end and its directory only, so any size takes little memory.
std::vector<std::string> ZipEntryNames(const std::filesystem::path& path);

}  // namespace pack
