// The start's one choice of where the board's files come from: the folder
// named, entered as before, or a board archive, whose board files are held
// in memory and nothing is entered.
#pragma once

#include <string>

namespace archive {

// Whether a command line's FOLDER names a board archive: something that is
// there and is no folder (whatever its name). Anything else is a folder,
// whose entering tells what is wrong with it.
bool NamesArchive(const std::string& place);

// Reads the archive at `path` and holds its board files as the board. Empty
// when it did; else the line that says why not, without the program's name:
// "cannot open board archive 'PATH': REASON". Nothing is held then.
std::string HoldBoardArchive(const std::string& path);

}  // namespace archive
