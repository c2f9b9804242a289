// The choice between the current folder and the installed demo board.
#include "cli/play_folder.h"

#include <system_error>

#include "base/board_names.h"
#include "base/file_names.h"

namespace cli {

namespace fs = std::filesystem;

// Stops at the first name found. The error_code forms never throw: a name whose status cannot be
// read counts as absent, so a folder that cannot be read holds nothing.
bool HoldsBoardFile(const fs::path& folder) {
    for (std::string_view name : board::kFileNames) {
        std::error_code ec;
        // symlink_status: a link whose target is gone is still the player's file.
        if (fs::exists(fs::symlink_status(folder / name, ec))) return true;
    }
    return false;
}

// Pure path arithmetic with nothing looked up on disk: /usr/local/bin/zentil gives
// /usr/local/share/zentil/demo.
fs::path InstalledDemoFolder(const fs::path& program) {
    return program.parent_path().parent_path() / "share" / "zentil" / "demo";
}

fs::path BesideDemoFolder(const fs::path& program) { return program.parent_path() / "demo"; }

// The installed folder is tried before the one beside the program. A candidate must be a folder
// and hold a board file, and a check that fails counts as no.
std::optional<fs::path> DemoInstead(const fs::path& current, const fs::path& program) {
    if (program.empty() || HoldsBoardFile(current)) return std::nullopt;
    for (const fs::path& demo : {InstalledDemoFolder(program), BesideDemoFolder(program)}) {
        std::error_code ec;
        if (fs::is_directory(demo, ec) && HoldsBoardFile(demo)) return demo;
    }
    return std::nullopt;
}

std::string NoBoardNote(const fs::path& current, const fs::path& program) {
    const std::string here = "'" + files::NameOf(current) + "'";
    // The paths are compared as written, so the same folder spelled two ways gets the two-folder
    // sentence.
    const std::string where = program.empty() || program.parent_path() == current
                                  ? here + " holds no board and no demo folder."
                                  : "neither " + here + " nor '" + files::NameOf(program.parent_path()) +
                                        "' holds a board or the demo folder.";
    return "no board to play: " + where +
           " If the program was opened from inside its zip, unpack the whole zip first and start it from there.";
}

std::string DemoNote(const fs::path& demo) {
    return "the current folder holds no board; playing the demo board in " + files::NameOf(demo);
}

}  // namespace cli
