// zentil-make-demo [--preview] OUTDIR: writes the demo pictures and layout
// into OUTDIR (made if missing); with --preview also PNG views of the title
// page and the board page.
// zentil-make-demo --icons OUTDIR: writes the desktop icon at every size, in
// the icon theme's folder layout (OUTDIR/hicolor/SIZExSIZE/apps/zentil.png),
// the Windows program's icon, OUTDIR/zentil.ico, and the browser page's,
// OUTDIR/app-192.png and OUTDIR/app-512.png.
#include <exception>
#include <filesystem>
#include <iostream>

#include "args/command_line.h"
#include "demo.h"

namespace {

constexpr args::Program kProgram{"zentil-make-demo", R"(zentil-make-demo - writes the demo board and the desktop icon

Usage: zentil-make-demo [--preview] OUTDIR
  or:  zentil-make-demo --icons OUTDIR

Writes the demo pictures and layout into OUTDIR (made if missing): the
seven files the program plays.

OPTIONS
  --preview     also write PNG views of the title page and the board page
  --icons       write the desktop icon at every size instead, in the icon
                theme's folder layout:
                OUTDIR/hicolor/SIZExSIZE/apps/zentil.png, the Windows
                program's icon, OUTDIR/zentil.ico, and the browser page's,
                OUTDIR/app-192.png and OUTDIR/app-512.png
  -h, --help    print this text and exit
  --version     print the version and exit

EXIT STATUS
  0   everything was written
  1   something could not be written
  2   a mistake on the command line
)"};

enum OptionIndex { kPreview, kIcons };

}  // namespace

int main(int argc, char** argv) {
    constexpr args::OptionRule kRules[] = {{"preview", 0, false}, {"icons", 0, false}};
    const args::CommandLine line = args::ReadCommandLine(args::Words(argc, argv), kRules, {1, 1});
    if (line.action != args::CommandLine::Action::Run) return args::Answer(kProgram, line);
    bool preview = false, icons = false;
    for (const args::ArgItem& item : line.options) {
        if (item.option == kPreview) preview = true;
        if (item.option == kIcons) icons = true;
    }
    if (preview && icons) return args::Mistake(kProgram.name, "'--preview' and '--icons' exclude each other");
    const std::string dir(line.operands[0]);
    try {
        std::filesystem::create_directories(dir);
        if (icons) {
            demo::WriteIcons(dir);
            return 0;
        }
        const demo::Content content = demo::MakeContent();
        demo::WriteContent(content, dir);
        if (preview) demo::WritePreview(content, dir);
    } catch (const std::exception& e) {
        std::cerr << "zentil-make-demo: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
