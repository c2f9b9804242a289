// Board archives read from a file: the rules of archive_reading.h answered
// from the file, with zlib inflating. Its own layer so that zlib reaches no
// further than the program starts and the tools: the program logic sees
// only the held files in platform/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_reading.h"
#include "platform/board_source.h"

namespace archive {

struct BoardArchive {
    board_source::Files files;  // the board files it holds, by bare name
    std::uint64_t entries = 0;  // all its entries, board files or not
    std::string refusal;        // why it is refused; empty when it is not
    std::vector<std::string> names;  // its entries' names as recorded, as far as its directory was read
};

// Reads the archive at `path` (UTF-8), a plain file (a device or a pipe is
// no archive), by the rules of ArchiveReading, whose reasons it gives.
// Nothing is written anywhere; an entry is never inflated past its recorded
// size. A build without zlib (the replay driver for Node) refuses every
// archive, saying it opens folders only.
BoardArchive ReadBoardArchive(const std::string& path);

}  // namespace archive
