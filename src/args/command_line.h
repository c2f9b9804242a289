// A program's whole command line, read the GNU way, and the answers every
// program of the project gives: --help, --version, and a mistake told in
// one line followed by a hint to --help.
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "args/gnu_args.h"

namespace args {

// The exit status after a mistake on the command line.
inline constexpr int kExitUsage = 2;

// A program as its command line presents it.
struct Program {
    std::string_view name;   // as it is typed: "zentil-check"
    std::string_view usage;  // what --help prints, ending in a newline
};

// How many operands a program takes.
struct OperandCount {
    std::size_t min = 0;
    std::size_t max = std::numeric_limits<std::size_t>::max();
};

// What a command line asks of its program.
struct CommandLine {
    enum class Action { Run, Help, Version, Mistake };
    Action action = Action::Run;
    std::vector<ArgItem> options;            // the program's own options in order; `option` indexes its rules
    std::vector<std::string_view> operands;  // in order
    std::string error;                       // Mistake: one line, without the program's name
};

// The words after the program's name, in UTF-8. They point into argv (on
// Windows, into a copy of the wide command line), so they live as long as
// the program does.
std::vector<std::string_view> Words(int argc, char** argv);

// Reads `words` against the program's own `rules` and the -h, --help and
// --version that every program takes (so `rules` must not name them).
// The words act in order: the reading stops at the first --help (Help),
// --version (Version), word not understood, or operand beyond `count.max`
// (Mistake, "extra operand 'X'"). What was read before the stop is kept, so
// a caller checking option values in order still finds a bad value given
// before --help. A reading that runs to the end with fewer than `count.min`
// operands is a Mistake too.
CommandLine ReadCommandLine(std::span<const std::string_view> words, std::span<const OptionRule> rules,
                            OperandCount count);

// The mistake in a number of operands, worded as ReadCommandLine words it
// ("missing operand", "missing operand after 'X'", "extra operand 'X'"), or
// empty when there are as many as `count` allows. For a program whose
// operands are counted only once the first has been read.
std::string OperandCountError(std::span<const std::string_view> operands, OperandCount count);

// Gives the answer that a line not to be run asks for and returns the exit
// status: Help prints the usage on standard output and Version the version
// line (both 0); Mistake prints what Mistake() prints (2).
int Answer(const Program& program, const CommandLine& line);

// Prints "PROGRAM: WHAT" and "Try 'PROGRAM --help'." on standard error and
// returns kExitUsage: for a mistake a program finds in its words itself.
int Mistake(std::string_view program, std::string_view what);

// What Mistake() prints, both lines with their line ends.
std::string MistakeText(std::string_view program, std::string_view what);

}  // namespace args
