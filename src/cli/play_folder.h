// Which folder the player plays when the command line names none: the
// current folder, or, when that holds nothing of a board, the demo board
// installed with the program. Platform-neutral: each program start gives
// its own path (see ProgramPath) and enters the folder chosen.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// True when `folder` holds an entry named like any of the board's files,
// whatever it is (a broken link or a folder of that name counts: the player
// put it there, and the program's own message about it says more than a
// fallback).
bool HoldsBoardFile(const std::filesystem::path& folder);

// The demo board an install lays out for the program at `program`:
// PREFIX/share/zentil/demo for PREFIX/bin/zentil (tools/install's layout),
// wherever PREFIX is, a staging DESTDIR or a moved tree included.
std::filesystem::path InstalledDemoFolder(const std::filesystem::path& program);

// The demo board a release zip lays out: `demo` beside the program, as the
// Windows zip has it, so a double-click on the program plays it.
std::filesystem::path BesideDemoFolder(const std::filesystem::path& program);

// The folder to play instead of `current` when no FOLDER was given: the
// installed demo board (else the one beside the program), when `current`
// holds none of the board's files and the demo folder holds some. Nothing (play `current`, as always) otherwise,
// also when `program` is empty (its path is not known).
std::optional<std::filesystem::path> DemoInstead(const std::filesystem::path& current,
                                                 const std::filesystem::path& program);

// The one line (without "zentil: " and the line end) that tells the player
// the demo board is played instead of the current folder.
std::string DemoNote(const std::filesystem::path& demo);

// The one line (without "zentil: " and the line end) that tells a player
// who started the program with no board near it where it looked and what to
// do: `current`, the folder the program sits in, and its demo folder.
std::string NoBoardNote(const std::filesystem::path& current, const std::filesystem::path& program);

// The running program's own file, absolute with links resolved; empty when
// the system does not tell. One definition a system: /proc/self/exe on
// Linux (program_path.cpp); a Windows start asks GetModuleFileNameW.
std::filesystem::path ProgramPath();

}  // namespace cli
