// Command-line words read the GNU way: long options with '=' or a separate
// value, unique abbreviations of them, clustered short options, "--" ending
// the options, and operands anywhere among them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace args {

struct OptionRule {
    std::string_view longName;  // without the leading "--"
    char shortName = 0;         // 0: no short form
    bool takesValue = false;
};

// One option or operand, in command-line order.
struct ArgItem {
    int option = -1;  // index into the rules; -1 for an operand
    std::string_view value;  // the option's value, or the operand
};

struct ArgScan {
    std::vector<ArgItem> items;  // everything read before the first error
    std::string error;           // empty when every word was understood
};

// Reads `words` (the words after the program's name) against `rules`. The
// scan stops at the first word it cannot understand and says why in `error`,
// in the usual wording ("unrecognized option '--foo'"), without the
// program's name; a caller acting on options in order (--help before a
// mistake) still has the items read up to there.
ArgScan ScanArgs(std::span<const std::string_view> words, std::span<const OptionRule> rules);

// The long name as it is written on the command line: "--" and the name.
std::string Dashed(const OptionRule& rule);

}  // namespace args
