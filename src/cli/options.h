// The player's command line, `zentil [OPTION]... [FOLDER]`, read into what
// the program start acts on.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "args/command_line.h"
#include "backend/screen_settings.h"

namespace cli {

// Exit statuses, as the usage text lists them.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNoDisplay = 1;
inline constexpr int kExitErrorShown = 1;  // an error box was shown during the run
inline constexpr int kExitUsage = args::kExitUsage;

struct Options {
    enum class Action { Play, Help, Version, Fail };
    Action action = Action::Play;
    std::optional<std::string> folder;  // where the files are read from; none: the current folder
    backend::ScreenSettings screen;
    std::string error;  // Fail: one line naming what is wrong, without the program's name
};

// Reads the words after the program's name. Options act in order: --help or
// --version ends the reading there, a later --window or --fullscreen
// overrides an earlier one, and the first word not understood (an unknown
// option, a bad value, a second FOLDER) makes it fail.
Options ParseOptions(std::span<const std::string_view> words);

}  // namespace cli
