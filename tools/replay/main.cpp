// zentil-replay: runs the program on the headless backend, fed by a script.
//
//   zentil-replay [-C DIR|ARCHIVE.zip] [SCRIPT]   (zentil-replay --help says more)
//
// Commands, one a line (blank lines and lines starting with # are skipped):
//   move X Y | down left|middle|right X Y | key KEY [shift] [ctrl] [alt]
//   wait MS | shot FILE | shot-hidden FILE | state | clock
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "archive/board_place.h"
#include "args/command_line.h"
#include "base/file_names.h"
#include "common/page_shot.h"
#include "common/session.h"
#include "common/state_json.h"
#include "base/virtual_keys.h"

namespace {

struct ScriptError {
    std::string what;
};

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::int64_t Number(const std::string& word, std::int64_t low, std::int64_t high) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc{} || end != word.data() + word.size() || value < low || value > high)
        throw ScriptError{"'" + word + "' is not a number from " + std::to_string(low) + " to " + std::to_string(high)};
    return value;
}

void Expect(const std::vector<std::string>& w, std::size_t count, const char* usage) {
    if (w.size() != count) throw ScriptError{std::string("usage: ") + usage};
}

// Prints every message box shown since the last call, as the box shows it.
void PrintMessages(HeadlessSession& session) {
    for (const std::string& text : session.Backend().Messages()) std::cout << "message: " << text << '\n';
    session.Backend().Messages().clear();
    std::cout.flush();
}

void Shoot(HeadlessSession& session, bool hidden, const std::string& path) {
    std::string error;
    if (!WritePageShot(session, hidden, path, error)) throw ScriptError{"cannot write " + path + ": " + error};
}

void Run(HeadlessSession& session, const std::vector<std::string>& w) {
    constexpr std::int64_t kCoord = 2147483647;
    const std::string& c = w[0];
    if (c == "move") {
        Expect(w, 3, "move X Y");
        session.Move(int(Number(w[1], -kCoord - 1, kCoord)), int(Number(w[2], -kCoord - 1, kCoord)));
    } else if (c == "down") {
        Expect(w, 4, "down left|middle|right X Y");
        TMouseButton button;
        if (w[1] == "left") button = TMouseButton::mbLeft;
        else if (w[1] == "middle") button = TMouseButton::mbMiddle;
        else if (w[1] == "right") button = TMouseButton::mbRight;
        else throw ScriptError{"usage: down left|middle|right X Y"};
        session.Down(button, int(Number(w[2], -kCoord - 1, kCoord)), int(Number(w[3], -kCoord - 1, kCoord)));
    } else if (c == "key") {
        if (w.size() < 2 || w.size() > 5) throw ScriptError{"usage: key CODE [shift] [ctrl] [alt]"};
        TShiftState shift = 0;
        for (std::size_t i = 2; i < w.size(); ++i) {
            if (w[i] == "shift") shift |= ssShift;
            else if (w[i] == "ctrl") shift |= ssCtrl;
            else if (w[i] == "alt") shift |= ssAlt;
            else throw ScriptError{"usage: key CODE [shift] [ctrl] [alt]"};
        }
        const std::optional<TVirtualKey> named = VirtualKeyNamed(w[1]);
        session.Key(named ? *named : TVirtualKey(Number(w[1], 0, 65535)), shift);
    } else if (c == "wait") {
        Expect(w, 2, "wait MS");
        session.Wait(std::uint32_t(Number(w[1], 0, 86'400'000)));
    } else if (c == "shot" || c == "shot-hidden") {
        Expect(w, 2, "shot FILE");
        Shoot(session, c == "shot-hidden", w[1]);
    } else if (c == "state") {
        Expect(w, 1, "state");
        std::cout << StateJson(session) << '\n';
    } else if (c == "clock") {
        Expect(w, 1, "clock");
        std::cout << "clock " << session.Backend().Now() << '\n';
    } else {
        throw ScriptError{"unknown command '" + c + "'"};
    }
}

constexpr args::Program kProgram{"zentil-replay", R"(zentil-replay - plays the picture toy without a display, fed by a script

Usage: zentil-replay [OPTION]... [SCRIPT]

Runs the program on a headless display with a virtual clock and carries out
SCRIPT (default, or "-": standard input), one command a line; blank lines and
lines starting with # are skipped. Message boxes are printed as
"message: TEXT", and the program writes each to standard error too, as
"zentil: FILE: TEXT" (the file it concerns, where the text does not name it).

OPTIONS
  -C, --directory=DIR   read the program's files from DIR, a board folder
                        (entered: shot paths are then relative to it) or a
                        board archive, a .zip holding them at its top or in
                        one folder (read into memory; nothing is entered)
  -h, --help            print this text and exit
  --version             print the version and exit

COMMANDS
  move X Y                        a pointer move to page point X, Y
  down left|middle|right X Y      a mouse button pressed at X, Y
  key KEY [shift] [ctrl] [alt]    a key press: a virtual-key code, a capital
                                  letter or digit, or esc, enter, space, tab,
                                  backspace, left, up, right, down
  wait MS                         lets MS milliseconds of virtual time pass
  shot FILE                       writes the visible page as a PNG picture
  shot-hidden FILE                writes the hidden page likewise
  state                           prints the program's state as JSON
  clock                           prints the virtual time as "clock MS"

EXIT STATUS
  0   the script ran to its end
  2   a mistake on the command line or in the script, a file that cannot
      be read or written, or a board archive refused
)"};

}  // namespace

int main(int argc, char** argv) {
    constexpr args::OptionRule kRules[] = {{"directory", 'C', true}};
    const args::CommandLine commandLine = args::ReadCommandLine(args::Words(argc, argv), kRules, {0, 1});
    if (commandLine.action != args::CommandLine::Action::Run) return args::Answer(kProgram, commandLine);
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
    std::istream& script = file.is_open() ? static_cast<std::istream&>(file) : std::cin;
    if (!dir.empty() && archive::NamesArchive(dir)) {
        if (const std::string refusal = archive::HoldBoardArchive(dir); !refusal.empty()) {
            std::cerr << "zentil-replay: " << refusal << '\n';
            return 2;
        }
    } else if (!dir.empty() && files::EnterFolder(dir) != 0) {
        std::cerr << "zentil-replay: cannot enter " << dir << ": " << std::strerror(errno) << '\n';
        return 2;
    }

    HeadlessSession session;
    session.Start();
    PrintMessages(session);

    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        const auto words = Words(line);
        if (words.empty() || words[0][0] == '#') continue;
        try {
            Run(session, words);
        } catch (const ScriptError& e) {
            PrintMessages(session);
            std::cerr << "zentil-replay: line " << number << ": " << e.what << '\n';
            return 2;
        }
        PrintMessages(session);
        if (session.Ended()) {
            std::cout << "ended" << std::endl;
            return 0;
        }
    }
    return 0;
}
