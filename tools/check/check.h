// zentil-check: reads a board with the program's own readers and
// drawing code and says what would go wrong when the program shows it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/uZentil.h"
#include "base/wintypes.h"
#include "common/replay_script.h"

namespace check {

enum class Severity { Warning, Error };

// What a finding is about, so that a picture of the board can mark it.
struct Subject {
    enum Kind { None, Sign, Hair, Corner } kind = None;
    int number = 0;  // sign cut-out 1..3 or hair 1..14
    friend bool operator==(const Subject&, const Subject&) = default;
};

struct Finding {
    Finding(std::string file_, int line_, Severity severity_, std::string text_, Subject subject_ = {})
        : file(std::move(file_)), line(line_), severity(severity_), text(std::move(text_)), subject(subject_) {}

    std::string file;  // bare name in the folder; empty for the folder as a whole
    int line = 0;      // zentil.dat's line, 0 when none applies
    Severity severity = Severity::Error;
    std::string text;
    Subject subject;
};

// One page as the program left it: 800 x 600 palette indexes and the
// display palette in force.
struct Page {
    std::vector<std::uint8_t> pixels;
    std::array<PALETTEENTRY, 256> palette{};
};

// Where a player clicks: the title pointer's place for a start click, and
// for each hair a page point where a click toggles it; none where no click
// can.
struct Clicks {
    std::optional<TPoint> start;
    std::array<std::optional<TPoint>, 14> hairs;  // hair i at [i - 1]
};

struct Result {
    std::vector<Finding> findings;
    // The program shows at least one message box for these files.
    bool programMessage = false;

    // What the picture of the board needs: both screens as drawn and the
    // geometry as the program read it.
    Page title, board;
    OneBased<THairItem, 14> hairs;
    OneBased<TRect, 3> signRect;
    OneBased<TPoint, 3> signPos;
    std::int32_t cornerWidth = 0, cornerHeight = 0;
    std::int32_t pointerWidth = 0, pointerHeight = 0;  // the title pointer
    TPoint titlePointer;                              // where the title shot shows it
    Clicks clicks;

    int Count(Severity severity) const;
    bool Marked(Subject subject) const;
};

constexpr int kPageWidth = 800;
constexpr int kPageHeight = 600;

// Checks the board where its files are read from now: the current folder,
// or the board archive held in memory (platform/board_source.h). Never
// throws for anything the files hold.
Result CheckBoard();
// Checks the board in `folder`, entered while it checks; throws
// std::filesystem::filesystem_error when it cannot be entered.
Result CheckFolder(const std::filesystem::path& folder);

// "FILE[:LINE]: error|warning: TEXT", without "FILE: " for the folder as a whole.
std::string FormatFinding(const Finding& finding);
// The closing line.
std::string Summary(const std::string& folder, const Result& result);
// 0 when nothing was found, 2 when the program shows a message, else 1.
int ExitStatus(const Result& result);

// Writes the title and the board side by side with every rectangle outlined
// and numbered, those with findings in red. False with `error` set when the
// file cannot be written.
bool WritePicture(const Result& result, const std::string& path, std::string& error);

// A replay script that presses the start button, clicks every hair that a
// click can toggle once, carries out `then`, and ends with Esc after a
// comment saying that lines to add go before it; hairs no click can toggle
// are named in comments. `folder` is named in its opening comment.
std::string ReplayScript(const std::string& folder, const Result& result, std::span<const script::Step> then = {});

// The same points, one a line: "start X Y", then "hair N X Y" or "hair N none".
std::string ClickPoints(const Result& result);

}  // namespace check
