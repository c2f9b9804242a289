// The board check in the page (check.js, check.wasm): zentil-check's own
// checks, run on the folder the page wrote a dropped or linked board into,
// loaded only once a board of the player's own is opened.
#include <emscripten/emscripten.h>

#include <exception>
#include <string>

#include "check.h"

namespace {

// What the last check said, kept until the next one: the page copies it out.
std::string report;

}  // namespace

extern "C" {

// Checks the board in `folder` and gives the lines zentil-check prints for
// it: the findings, one a line, then the summary naming the board `name`.
// When there are findings, the picture of the board goes to `picture`; a
// picture that cannot be written adds a line saying so.
EMSCRIPTEN_KEEPALIVE const char* zentil_check_board(const char* folder, const char* name, const char* picture) {
    report.clear();
    try {
        const check::Result result = check::CheckFolder(folder);
        for (const check::Finding& f : result.findings) report += check::FormatFinding(f) + '\n';
        report += check::Summary(name, result) + '\n';
        std::string error;
        if (!result.findings.empty() && !check::WritePicture(result, picture, error))
            report += "zentil-check: cannot write the picture: " + error + '\n';
    } catch (const std::exception& e) {
        report = std::string("zentil-check: cannot check ") + name + ": " + e.what() + '\n';
    }
    return report.c_str();
}

}  // extern "C"

int main() {
    // Nothing runs until the page calls zentil_check_board.
    return 0;
}
