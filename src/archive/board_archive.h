// Board archives read with libzip: a .zip holding the board's files at its
// top or inside one folder, checked against every way an archive can be
// hostile before any of it is kept, then its board files held in memory.
// Its own layer so that libzip reaches no further than the program starts
// and the tools: the program logic sees only the held files in platform/.
#pragma once

#include <cstdint>
#include <string>

#include "platform/board_source.h"

namespace archive {

// The most a board archive may hold: entries; bytes in one board file as
// its archive records them (the most the program reads of a picture,
// 64 MiB of pixels and 1 MiB of the rest); bytes in all of them together.
inline constexpr std::uint64_t kMaxEntries = 10000;
inline constexpr std::uint64_t kMaxBoardFile = std::uint64_t(65) << 20;
inline constexpr std::uint64_t kMaxBoardFiles = std::uint64_t(128) << 20;

struct BoardArchive {
    board_source::Files files;  // the board files it holds, by bare name
    std::uint64_t entries = 0;  // all its entries, board files or not
    std::string refusal;        // why it is refused; empty when it is not
};

// Reads the archive at `path` (UTF-8). Every entry's name is checked;
// entries that are no board file (whose last name part is none of
// board::kFileNames) are never read. The first reason met, in this order,
// refuses it: not a zip or cut short; more than kMaxEntries entries; a name
// that is absolute or has a ".." part or a backslash (libzip reads a NUL in
// a name as a space); a name twice;
// an encrypted entry; a board file compressed other than stored or deflate;
// a board file over kMaxBoardFile, or all together over kMaxBoardFiles;
// board files in more than one folder or deeper than one; a board file that
// inflates to another size than recorded or fails its CRC (reading stops
// one byte past the recorded size). Nothing is written anywhere. A build
// without libzip refuses every archive, saying it opens folders only.
BoardArchive ReadBoardArchive(const std::string& path);

}  // namespace archive
