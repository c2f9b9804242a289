// zentil-check [FOLDER] [--picture FILE.png] [--script FILE [--then LINE]...] [--points]: says
// what would go wrong when the program shows the board in FOLDER (the
// current folder by default, or a board archive), and where a player clicks.
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "archive/board_place.h"
#include "args/command_line.h"
#include "check.h"
#include "common/whole_file.h"

namespace {

// The help text; main itself returns 2 for a refused archive, a FOLDER that is not a folder, an
// exception while checking and a FILE that cannot be written, and takes every other status from
// check::ExitStatus.
constexpr args::Program kProgram{"zentil-check", R"(zentil-check - says what would go wrong when the toy shows a board

Usage: zentil-check [OPTION]... [FOLDER]

Reads the seven files of the board in FOLDER (default: the current folder)
the way the program does and reports, one a line, what would go wrong when
it shows them, then a summary line. FOLDER may also be a board archive, a
.zip holding the files at its top or inside one folder: it is checked as the
program opens it, and refused with one line when the program would refuse
it.

OPTIONS
  --picture=FILE.png   also write the title and the board as the program
                       draws them, every rectangle of the layout outlined
  --script=FILE        also write a script for zentil-replay that moves to
                       the start button, starts, clicks one black pixel of
                       every hair and ends with Esc; lines added to it go
                       before the Esc, since the replay stops there
  --then=LINE          with --script: a command of the replay script to
                       carry out before the Esc (repeatable, in order), as
                       --then state --then 'shot ../board.png' (a shot's
                       path is relative to the board folder: beside it, the
                       next zentil-pack into the folder does not meet it)
  --points             print those points first, one a line: "start X Y",
                       then "hair N X Y" ("none" where no click can)
  -h, --help           print this text and exit
  --version            print the version and exit

EXIT STATUS
  0   nothing found
  1   warnings or errors
  2   the program would show a message for these files; or a mistake on
      the command line, a FOLDER that is not a folder, a board archive
      refused, or a FILE that cannot be written
)"};

// Indexes into kRules in main, in the same order; kThen comes last so the three options allowed
// only once fit the three-entry seen array in ReadOutputs.
enum OptionIndex { kPicture, kScript, kPoints, kThen };

// The file options, each given at most once; their paths are taken before
// the check enters the folder.
struct Outputs {
    std::string picture, script;
    bool points = false;
    std::vector<script::Step> then;
};

// Reads the options into `outputs`; a mistake is said in one line.
std::string ReadOutputs(const args::CommandLine& line, std::span<const args::OptionRule> rules, Outputs& outputs) {
    // One flag per option allowed once, indexed by OptionIndex; a --then item continues before
    // reaching it, so three entries suffice.
    bool seen[3] = {};
    for (const args::ArgItem& item : line.options) {
        if (item.option == kThen) {
            const script::Line read = script::ReadLine(item.value);
            // A --then line the replay reader cannot turn into a step fails the whole command
            // line, quoting the reader's own error when it gives one.
            if (!read.step)
                return "'--then " + std::string(item.value) + "': " +
                       (read.error.empty() ? "not a command of the replay script" : read.error);
            outputs.then.push_back(*read.step);
            continue;
        }
        // A second --picture, --script or --points is a mistake; it does not replace the first.
        if (seen[item.option]) return "'--" + std::string(rules[item.option].longName) + "' given more than once";
        seen[item.option] = true;
        // std::filesystem::absolute resolves a relative path against the current folder as it is
        // at this moment.
        if (item.option == kPicture) outputs.picture = std::filesystem::absolute(item.value).string();
        if (item.option == kScript) outputs.script = std::filesystem::absolute(item.value).string();
        if (item.option == kPoints) outputs.points = true;
    }
    // Checked only after the loop, so --then may come before or after --script on the command
    // line.
    if (!outputs.then.empty() && outputs.script.empty()) return "'--then' adds to a script: give '--script' too";
    return "";
}


}  // namespace

int main(int argc, char** argv) {
    constexpr args::OptionRule kRules[] = {
        {"picture", 0, true}, {"script", 0, true}, {"points", 0, false}, {"then", 0, true}};
    // Both operand forms reach the same variable: no operand means the current folder, as the help
    // text says.
    const args::CommandLine line = args::ReadCommandLine(args::Words(argc, argv), kRules, {0, 1});
    if (line.action != args::CommandLine::Action::Run) return args::Answer(kProgram, line);
    Outputs outputs;
    if (const std::string mistake = ReadOutputs(line, kRules, outputs); !mistake.empty())
        return args::Mistake(kProgram.name, mistake);
    const std::string folder = line.operands.empty() ? "." : std::string(line.operands[0]);
    // An archive must be held by HoldBoardArchive before CheckBoard is called, since CheckBoard
    // takes no path and works on what is held; a refusal stops here with status 2.
    const bool isArchive = archive::NamesArchive(folder);
    std::error_code ec;
    if (isArchive) {
        if (const std::string refusal = archive::HoldBoardArchive(folder); !refusal.empty()) {
            std::cerr << "zentil-check: " << refusal << '\n';
            return 2;
        }
    } else if (!std::filesystem::is_directory(folder, ec)) {
        std::cerr << "zentil-check: " << folder << " is not a folder\n";
        return 2;
    }

    check::Result result;
    try {
        // Any std::exception from the check becomes one line on standard error and status 2
        // instead of ending the program.
        result = isArchive ? check::CheckBoard() : check::CheckFolder(folder);
    } catch (const std::exception& e) {
        std::cerr << "zentil-check: cannot check " << folder << ": " << e.what() << '\n';
        return 2;
    }
    // The click points come first, then one line per finding, then the summary, all on standard
    // output.
    if (outputs.points) std::cout << check::ClickPoints(result);
    for (const check::Finding& f : result.findings) std::cout << check::FormatFinding(f) << '\n';
    std::cout << check::Summary(folder, result) << std::endl;
    // The picture and script are written after the report is printed, so a write failure still
    // leaves the findings shown but returns 2 in place of the check's own status.
    if (!outputs.picture.empty()) {
        std::string error;
        if (!check::WritePicture(result, outputs.picture, error)) {
            std::cerr << "zentil-check: cannot write " << outputs.picture << ": " << error << '\n';
            return 2;
        }
    }
    if (!outputs.script.empty()) {
        std::string error;
        // The --then steps are handed over in command-line order; the help text says they go
        // before the Esc.
        if (!WriteWholeFile(outputs.script, check::ReplayScript(folder, result, outputs.then), error)) {
            std::cerr << "zentil-check: cannot write " << outputs.script << ": " << error << '\n';
            return 2;
        }
    }
    return check::ExitStatus(result);
}
