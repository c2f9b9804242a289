// zentil-check [FOLDER] [--picture FILE.png]: says what would go wrong when
// the program shows the board in FOLDER (the current folder by default).
#include <filesystem>
#include <iostream>

#include "args/command_line.h"
#include "check.h"

namespace {

constexpr args::Program kProgram{"zentil-check", R"(zentil-check - says what would go wrong when the toy shows a board

Usage: zentil-check [OPTION]... [FOLDER]

Reads the seven files of the board in FOLDER (default: the current folder)
the way the program does and reports, one a line, what would go wrong when
it shows them, then a summary line.

OPTIONS
  --picture=FILE.png   also write the title and the board as the program
                       draws them, every rectangle of the layout outlined
  -h, --help           print this text and exit
  --version            print the version and exit

EXIT STATUS
  0   nothing found
  1   warnings or errors
  2   the program would show a message for these files; or a mistake on
      the command line, a FOLDER that is not a folder, or a FILE.png that
      cannot be written
)"};

}  // namespace

int main(int argc, char** argv) {
    constexpr args::OptionRule kRules[] = {{"picture", 0, true}};
    const args::CommandLine line = args::ReadCommandLine(args::Words(argc, argv), kRules, {0, 1});
    if (line.action != args::CommandLine::Action::Run) return args::Answer(kProgram, line);
    if (line.options.size() > 1) return args::Mistake(kProgram.name, "'--picture' given more than once");
    std::string folder = line.operands.empty() ? "." : std::string(line.operands[0]);
    std::string picture = line.options.empty() ? "" : std::string(line.options[0].value);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::cerr << "zentil-check: " << folder << " is not a folder\n";
        return 2;
    }
    // The picture's path is taken before the check enters the folder.
    if (!picture.empty()) picture = std::filesystem::absolute(picture).string();

    check::Result result;
    try {
        result = check::CheckFolder(folder);
    } catch (const std::exception& e) {
        std::cerr << "zentil-check: cannot check " << folder << ": " << e.what() << '\n';
        return 2;
    }
    for (const check::Finding& f : result.findings) std::cout << check::FormatFinding(f) << '\n';
    std::cout << check::Summary(folder, result) << std::endl;
    if (!picture.empty()) {
        std::string error;
        if (!check::WritePicture(result, picture, error)) {
            std::cerr << "zentil-check: cannot write " << picture << ": " << error << '\n';
            return 2;
        }
    }
    return check::ExitStatus(result);
}
