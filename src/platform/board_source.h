// Where the board's files come from: the current folder, read by bare name
// as the program always did, or the board files of an archive held in
// memory. Chosen once at the start, before the first file opens; the
// readers (TextFile, TBitmap) ask here, so the program logic opens its files
// by bare name either way.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace board_source {

// Board files by bare name, with their bytes.
using Files = std::map<std::string, std::vector<std::uint8_t>, std::less<>>;

// From now on the board's files are `files`: the readers take their bytes
// from there, and a name `files` lacks is a file that is not there, whatever
// the current folder holds. Called at the start, before any file opens.
void HoldInMemory(Files files);

// Back to the current folder; what was held is freed (tests that hold one
// board after another).
void UseFolder();

// Whether the board's files are held in memory.
bool InMemory();

// The held file named `name`, or nullptr when none is (with InMemory(),
// that file is missing; without, it is read from the folder).
const std::vector<std::uint8_t>* HeldFile(std::string_view name);

// When the board's files come from the folder and `name` is not there: the
// name of a file there that differs from it only in letter case (NAPIS.BMP
// for napis.bmp, on a system that tells them apart), for the hint on
// standard error. Empty otherwise.
std::string OtherCaseOf(std::string_view name);

}  // namespace board_source
