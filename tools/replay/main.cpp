// zentil-replay: runs the program on the headless backend, fed by a script.
//
//   zentil-replay [-C DIR|ARCHIVE.zip] [SCRIPT]   (zentil-replay --help says more)
//
// The script's language is common/replay_script.h's.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "archive/board_place.h"
#include "args/command_line.h"
#include "base/file_names.h"
#include "common/page_shot.h"
#include "common/replay_script.h"
#include "common/session.h"
#include "common/state_json.h"

namespace {

namespace fs = std::filesystem;

// Prints every message box shown since the last call, as the box shows it.
void PrintMessages(HeadlessSession& session) {
    for (const std::string& text : session.Backend().Messages()) std::cout << "message: " << text << '\n';
    // Emptying the list is what limits each call to the boxes shown since the last one; without it
    // every later call would print them all again.
    session.Backend().Messages().clear();
    std::cout.flush();
}

// The board folder the replay entered, to say when a shot lands in it: the
// next zentil-pack into that folder would refuse it for the stray picture.
class BoardFolder {
public:
    explicit BoardFolder(const std::string& entered) {
        std::error_code ec;
        // Only an entered folder gets a path: main builds this after entering it, so the current
        // folder is the board folder. If canonical fails it returns an empty path, and then no
        // shot is ever warned about.
        if (!entered.empty()) path_ = fs::canonical(fs::current_path(), ec);
        name_ = entered;
    }

    // The warning for a shot written to `file`, empty when it lies elsewhere.
    std::string Holds(const std::string& file) const {
        if (path_.empty()) return "";
        std::error_code ec;
        // Resolves ".." and links before comparing, so "../board/x.png" typed from inside board
        // compares as board/x.png and is caught.
        const fs::path at = fs::weakly_canonical(fs::absolute(files::PathOf(file)), ec);
        if (ec) return "";
        // Compares whole path elements, not characters: with the folder /w/board, /w/board/x.png
        // matches every element and warns, while /w/boardx.png differs at its last element and
        // does not.
        const auto [inside, rest] = std::mismatch(path_.begin(), path_.end(), at.begin(), at.end());
        if (inside != path_.end()) return "";
        return "the shot " + file + " lands inside the board folder " + name_ +
               ", and zentil-pack refuses to write into a folder holding other files than a board; write it beside "
               "the board, as ../" + files::NameOf(at.filename());
    }

private:
    fs::path path_;  // empty when no folder was entered
    std::string name_;
};

// Carries out one command; a command that cannot be carried out throws its
// reason.
void Run(HeadlessSession& session, const script::Step& step) {
    switch (step.command) {
    case script::Command::Move: session.Move(step.at.X, step.at.Y); break;
    case script::Command::Down: session.Down(step.button, step.at.X, step.at.Y); break;
    case script::Command::Key: session.Key(step.key, step.shift); break;
    case script::Command::Wait: session.Wait(step.ms); break;
    case script::Command::Shot:
    case script::Command::ShotHidden: {
        std::string error;
        // One writer serves both shot commands, told by the flag which one was asked; a failed
        // write becomes an exception, so main reports it with its line number and exits with 2.
        if (!WritePageShot(session, step.command == script::Command::ShotHidden, step.file, error))
            throw std::runtime_error("cannot write " + step.file + ": " + error);
        break;
    }
    case script::Command::State: std::cout << StateJson(session) << '\n'; break;
    case script::Command::Clock: std::cout << "clock " << session.Backend().Now() << '\n'; break;
    }
}

// After the toy ended: the first later line that holds a command, which is
// never run; 0 when none does.
int LineAfterTheEnd(std::istream& in, int number) {
    for (std::string line; std::getline(in, line);) {
        ++number;
        const script::Line read = script::ReadLine(line);
        // A line the script language rejects counts as well, since it too is left unrun.
        if (read.step || !read.error.empty()) return number;
    }
    return 0;
}

// --help: the commands' lines come from the script language itself.
const std::string kUsage = std::string(R"(zentil-replay - plays the picture toy without a display, fed by a script

Usage: zentil-replay [OPTION]... [SCRIPT]

Runs the program on a headless display with a virtual clock and carries out
SCRIPT (default, or "-": standard input), one command a line; blank lines and
lines starting with # are skipped. Message boxes are printed as
"message: TEXT", and the program writes each to standard error too, as
"zentil: FILE: TEXT" (the file it concerns, where the text does not name it).
Once the toy has ended (key esc on the board), "ended" is printed and the
script stops there; a command after it is never run, and a line on
standard error says so.

OPTIONS
  -C, --directory=DIR   read the program's files from DIR, a board folder
                        (entered: shot paths are then relative to it) or a
                        board archive, a .zip holding them at its top or in
                        one folder (read into memory; nothing is entered)
  -h, --help            print this text and exit
  --version             print the version and exit

COMMANDS
)") + std::string(script::kCommandsHelp) + R"(
SHOTS
With -C DIR, a shot's FILE is relative to DIR. Write shots beside the board
folder, as "shot ../board.png", not inside it: zentil-pack refuses to write
into a folder holding other files than a board. A shot that lands inside is
written, and a line on standard error says so.

EXIT STATUS
  0   the script ran to its end, or to the end of the toy
  2   a mistake on the command line or in the script, a file that cannot
      be read or written, or a board archive refused
)";

}  // namespace

int main(int argc, char** argv) {
    const args::Program program{"zentil-replay", kUsage};
    constexpr args::OptionRule kRules[] = {{"directory", 'C', true}};
    const args::CommandLine commandLine = args::ReadCommandLine(args::Words(argc, argv), kRules, {0, 1});
    if (commandLine.action != args::CommandLine::Action::Run) return args::Answer(program, commandLine);
    // A later -C wins, as with the player's later --window or --fullscreen.
    const std::string dir = commandLine.options.empty() ? "" : std::string(commandLine.options.back().value);
    const std::string scriptPath = commandLine.operands.empty() ? "" : std::string(commandLine.operands.front());
    std::ifstream file;
    if (!scriptPath.empty() && scriptPath != "-") {
        file.open(files::PathOf(scriptPath));
        if (!file) {
            std::cerr << "zentil-replay: cannot read " << scriptPath << '\n';
            return 2;
        }
    }
    std::istream& in = file.is_open() ? static_cast<std::istream&>(file) : std::cin;
    // An archive is recognised by its name and held in memory; anything else given to -C is
    // entered as a folder.
    const bool archived = !dir.empty() && archive::NamesArchive(dir);
    if (archived) {
        // HoldBoardArchive's answer is empty when it takes the archive, else the reason, printed
        // as it stands.
        if (const std::string refusal = archive::HoldBoardArchive(dir); !refusal.empty()) {
            std::cerr << "zentil-replay: " << refusal << '\n';
            return 2;
        }
    } else if (!dir.empty() && files::EnterFolder(dir) != 0) {
        std::cerr << "zentil-replay: cannot enter " << dir << ": " << std::strerror(errno) << '\n';
        return 2;
    }
    // Built only after EnterFolder, since BoardFolder takes the current folder as the board's;
    // with an archive nothing is entered, so no shot is ever warned about.
    const BoardFolder board(archived ? "" : dir);

    HeadlessSession session;
    session.Start();
    PrintMessages(session);

    std::string line;
    // Every line counts, blank and # lines too, so the numbers reported match the script file.
    for (int number = 1; std::getline(in, line); ++number) {
        const script::Line read = script::ReadLine(line);
        try {
            // A line the script language rejects goes through the same handler as a failing
            // command, so both are reported as "line N" and end with status 2.
            if (!read.error.empty()) throw std::runtime_error(read.error);
            if (!read.step) continue;
            Run(session, *read.step);
        } catch (const std::exception& e) {
            // Boxes the failing command showed come out first, ahead of the error.
            PrintMessages(session);
            std::cerr << "zentil-replay: line " << number << ": " << e.what() << '\n';
            return 2;
        }
        PrintMessages(session);
        // read.step is set here, because lines without one were skipped above. The shot has
        // already been written; the warning only reports where it landed.
        if (read.step->command == script::Command::Shot || read.step->command == script::Command::ShotHidden)
            if (const std::string warning = board.Holds(read.step->file); !warning.empty())
                std::cerr << "zentil-replay: line " << number << ": " << warning << '\n';
        // Checked after each command, since the end (key esc on the board, per the usage text) can
        // follow any of them.
        if (session.Ended()) {
            std::cout << "ended" << std::endl;
            // The rest of the script is read only to warn about its first command; the status
            // stays 0 either way.
            if (const int after = LineAfterTheEnd(in, number))
                std::cerr << "zentil-replay: line " << after << ": the toy ended at line " << number
                          << ", so this line and those after it are not run; put them before the line that ends it\n";
            return 0;
        }
    }
    return 0;
}
