// zentil-msgbox: shows SDL's own error box with a given caption and text,
// and returns when it is dismissed: what the end-to-end tests compare the
// program's box with, drawn by the same library on the same X server.
//
//   zentil-msgbox CAPTION TEXT     status 1 when SDL cannot show the box
#include <SDL.h>

#include <cstdio>
#include <string>

#include "args/command_line.h"

namespace {

constexpr args::Program kProgram{"zentil-msgbox", R"(zentil-msgbox - shows the desktop's error box, as SDL draws it

Usage: zentil-msgbox [OPTION]... CAPTION TEXT

Shows an error box with CAPTION as its title and TEXT as its message, and
ends once it is dismissed: the box the end-to-end tests compare the
program's own box with.

OPTIONS
  -h, --help    print this text and exit
  --version     print the version and exit

EXIT STATUS
  0   the box was shown and dismissed
  1   SDL could not show the box
  2   a mistake on the command line
)"};

}  // namespace

int main(int argc, char** argv) {
    const args::CommandLine line = args::ReadCommandLine(args::Words(argc, argv), {}, {2, 2});
    if (line.action != args::CommandLine::Action::Run) return args::Answer(kProgram, line);
    const std::string caption(line.operands[0]), text(line.operands[1]);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) != 0) {
        std::fprintf(stderr, "zentil-msgbox: %s\n", SDL_GetError());
        return 1;
    }
    return 0;
}
