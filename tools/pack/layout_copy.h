// zentil.dat as zentil-pack writes it: the source's bytes with every line
// end made CR LF, the only line end (with a lone CR) the program's reader
// sees, so a layout typed in an editor that writes LF plays as typed.
#pragma once

#include <filesystem>

namespace pack {

// What the copy changed.
struct LineEnds {
    long long loneLf = 0;  // LF alone, written as CR LF
    long long loneCr = 0;  // CR alone, written as CR LF
};

// Copies `from` to `to`, turning LF alone and CR alone into CR LF; CR LF
// stays, every other byte too. Reads and writes a window at a time, so any
// size takes little memory. Throws std::runtime_error naming the file that
// cannot be read or written.
LineEnds CopyLayout(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace pack
