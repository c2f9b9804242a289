// zentil-make-demo [--preview] OUTDIR: writes the demo pictures and layout
// into OUTDIR (made if missing); with --preview also PNG views of the title
// page and the board page.
// zentil-make-demo --icons OUTDIR: writes the desktop icon at every size, in
// the icon theme's folder layout (OUTDIR/hicolor/SIZExSIZE/apps/zentil.png).
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>

#include "demo.h"

int main(int argc, char** argv) {
    const bool preview = argc == 3 && std::strcmp(argv[1], "--preview") == 0;
    const bool icons = argc == 3 && std::strcmp(argv[1], "--icons") == 0;
    if (argc != 2 && !preview && !icons) {
        std::cerr << "usage: zentil-make-demo [--preview] OUTDIR\n       zentil-make-demo --icons OUTDIR\n";
        return 2;
    }
    const std::string dir = argv[argc - 1];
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
