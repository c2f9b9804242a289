// Walks zentil.dat with the program's text-file reader, number by number in
// the order the program reads them, to say where each number stood: the
// line an author would look at for a finding.
#pragma once

#include <string>
#include <vector>

#include "check.h"

namespace check {

constexpr int kHairLines = 14;
constexpr int kSignLines = 3;
constexpr int kHairNumbers = 14;
constexpr int kSignNumbers = 6;

struct LayoutWalk {
    // lines[d][n]: the editor line of number n (0-based) of data line d
    // (0..13 hairs, 14..16 sign lines); 0 for numbers never read or taken
    // from the end of the file.
    std::vector<std::vector<int>> lines;
    // usable[d]: data line d was read, at least partly from the file, and
    // without an error; the geometry of other lines is not worth checking
    // (the finding about the text covers them).
    std::vector<bool> usable;
    bool opened = false;   // the file could be opened and its heading skipped
    bool message = false;  // the program shows a message for the file
};

// Adds the findings about the text itself (numbers that are no numbers,
// line ends the program does not see, numbers spilling over lines, a file
// that ends early) and returns where each number stood. `failsBefore` is
// the title picture that fails before the layout is read ("" for none):
// the program then shows that one's message, not the layout's.
LayoutWalk WalkLayout(const std::string& fileName, std::vector<Finding>& findings, const std::string& failsBefore);

// The line of data line d, number n (both 0-based), or of the line's first
// number when that one was not read from the file.
int LineOf(const LayoutWalk& walk, int dataLine, int number = 0);

// "hair 5" or "sign frame 1" / "sign frame 2" / "start button".
std::string DataLineName(int dataLine);

}  // namespace check
