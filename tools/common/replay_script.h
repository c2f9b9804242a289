// The replay script language: one command a line, as zentil-replay reads
// it and as the tools that make scripts for it (zentil-check --script, the
// demo session) write it. Reading and writing both live here, so a line
// written is always a line read back as the same command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/mouse_button.h"
#include "base/shift_state.h"
#include "base/virtual_keys.h"
#include "base/wintypes.h"

namespace script {

enum class Command : std::uint8_t { Move, Down, Key, Wait, Shot, ShotHidden, State, Clock };

// One command with its operands; the fields a command does not use keep
// their defaults, so two equal commands compare equal.
struct Step {
    Command command = Command::State;
    TPoint at{};                                 // move, down: a page point
    TMouseButton button = TMouseButton::mbLeft;  // down
    TVirtualKey key = 0;                         // key
    TShiftState shift = 0;                       // key: the modifiers held with it
    std::uint32_t ms = 0;                        // wait: virtual milliseconds
    std::string file;                            // shot, shot-hidden: a PNG to write

    friend bool operator==(const Step&, const Step&) = default;
};

Step Move(TPoint at);
Step Down(TMouseButton button, TPoint at);
Step Key(TVirtualKey key, TShiftState shift = 0);
Step Wait(std::uint32_t ms);
// The visible page, or with `hidden` the hidden one.
Step Shot(std::string file, bool hidden = false);
Step State();
Step Clock();

// The most a wait may ask for in one line: a day.
constexpr std::uint32_t kLongestWait = 86'400'000;

// What one line of a script holds: a command, nothing (a blank line, or a
// comment: a line whose first word begins with #), or a mistake.
struct Line {
    std::optional<Step> step;
    std::string error;  // one line, without the line's number; empty unless the line is a mistake
};

// Reads one line (without its line end). Words are separated by blanks and
// tabs; a shot's FILE is the rest of the line, blanks inside it included.
Line ReadLine(std::string_view text);

// The line for `step`, without a line end; ReadLine gives `step` back. A
// shot's file must not hold a line end or begin or end with a blank.
std::string WriteLine(const Step& step);

// A comment line holding `text` (one line).
std::string Comment(std::string_view text);

// The words of the mouse buttons: "left", "middle", "right".
std::string_view ButtonName(TMouseButton button);
std::optional<TMouseButton> ButtonNamed(std::string_view word);

// A key's word: its name ("esc", "enter", ...), its capital letter or
// digit, or else its virtual-key code in decimal, two digits at least (a
// lone digit is a digit's key). KeyNamed takes any of them back (a code
// from 0 to 65535).
std::string KeyName(TVirtualKey key);
std::optional<TVirtualKey> KeyNamed(std::string_view word);

// The commands, one a line, as a program's --help lists them.
extern const std::string_view kCommandsHelp;

}  // namespace script
