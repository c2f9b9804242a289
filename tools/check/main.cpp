// zentil-check [FOLDER] [--picture FILE.png]: says what would go wrong when
// the program shows the board in FOLDER (the current folder by default).
#include <cstring>
#include <filesystem>
#include <iostream>

#include "check.h"

namespace {
int Usage() {
    std::cerr << "usage: zentil-check [FOLDER] [--picture FILE.png]\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string folder, picture;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--picture") == 0) {
            if (++i == argc || !picture.empty()) return Usage();
            picture = argv[i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << "usage: zentil-check [FOLDER] [--picture FILE.png]\n"
                         "Reports, one a line, what would go wrong when the program shows the board in FOLDER\n"
                         "(default: the current folder). Exit status: 0 nothing found, 1 warnings or errors,\n"
                         "2 the program would show a message for these files.\n";
            return 0;
        } else if (argv[i][0] == '-' || !folder.empty()) {
            return Usage();
        } else {
            folder = argv[i];
        }
    }
    if (folder.empty()) folder = ".";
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
