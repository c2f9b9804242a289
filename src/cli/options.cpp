// The player's options over the command-line reading every program
// shares, values checked as they come.
#include "cli/options.h"

#include <charconv>

#include "args/command_line.h"

namespace cli {

namespace {

using args::ArgItem;
using args::CommandLine;
using args::OptionRule;

enum OptionIndex { kWindow, kFullscreen, kScale, kDisplay };

constexpr OptionRule kRules[] = {
    {"window", 0, false}, {"fullscreen", 0, false}, {"scale", 0, true}, {"display", 0, true}};

std::string BadValue(std::string_view value, OptionIndex option) {
    return "invalid argument '" + std::string(value) + "' for '" + args::Dashed(kRules[option]) + "'";
}

// A monitor number: decimal digits only, from 0 up.
bool ReadDisplay(std::string_view text, int& display) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), display);
    return ec == std::errc{} && end == text.data() + text.size();
}

// Applies one option; false (with the cause in options.error) when its
// value is wrong.
bool Apply(const ArgItem& item, Options& options) {
    using backend::PageScale;
    using backend::WindowMode;
    switch (item.option) {
    case kWindow: options.screen.mode = WindowMode::Window; return true;
    case kFullscreen: options.screen.mode = WindowMode::FullScreen; return true;
    case kScale:
        if (item.value == "fit") {
            options.screen.scale = PageScale::Fit;
        } else if (item.value == "integer") {
            options.screen.scale = PageScale::Integer;
        } else {
            options.error = BadValue(item.value, kScale) + " (fit or integer)";
            return false;
        }
        return true;
    case kDisplay:
        if (!ReadDisplay(item.value, options.screen.display)) {
            options.error = BadValue(item.value, kDisplay) + " (a monitor number from 0)";
            return false;
        }
        return true;
    default: return true;
    }
}

}  // namespace

Options ParseOptions(std::span<const std::string_view> words) {
    const CommandLine line = args::ReadCommandLine(words, kRules, {0, 1});
    Options options;
    // The options read come before whatever stopped the reading, so a bad
    // value among them is the first mistake.
    for (const ArgItem& item : line.options) {
        if (!Apply(item, options)) {
            options.action = Options::Action::Fail;
            return options;
        }
    }
    if (!line.operands.empty()) options.folder = std::string(line.operands.front());
    switch (line.action) {
    case CommandLine::Action::Run: options.action = Options::Action::Play; break;
    case CommandLine::Action::Help: options.action = Options::Action::Help; break;
    case CommandLine::Action::Version: options.action = Options::Action::Version; break;
    case CommandLine::Action::Mistake:
        options.action = Options::Action::Fail;
        options.error = line.error;
        break;
    }
    return options;
}

}  // namespace cli
