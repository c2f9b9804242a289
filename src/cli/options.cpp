// The player's options over the GNU-style scan, values checked as they come.
#include "cli/options.h"

#include <charconv>

#include "args/gnu_args.h"

namespace cli {

namespace {

enum OptionIndex { kWindow, kFullscreen, kScale, kDisplay, kHelp, kVersion };

constexpr OptionRule kRules[] = {
    {"window", 0, false}, {"fullscreen", 0, false}, {"scale", 0, true},
    {"display", 0, true}, {"help", 'h', false},     {"version", 0, false},
};

std::string BadValue(std::string_view value, OptionIndex option) {
    return "invalid argument '" + std::string(value) + "' for '" + Dashed(kRules[option]) + "'";
}

// A monitor number: decimal digits only, from 0 up.
bool ReadDisplay(std::string_view text, int& display) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), display);
    return ec == std::errc{} && end == text.data() + text.size();
}

// Applies one item; false (with the cause in options.error) when it is
// wrong, true with options.action set when it ends the reading.
bool Apply(const ArgItem& item, Options& options) {
    using backend::PageScale;
    using backend::WindowMode;
    switch (item.option) {
    case -1:
        if (options.folder) {
            options.error = "extra operand '" + std::string(item.value) + "'";
            return false;
        }
        options.folder = std::string(item.value);
        return true;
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
    case kHelp: options.action = Options::Action::Help; return true;
    case kVersion: options.action = Options::Action::Version; return true;
    default: return true;
    }
}

}  // namespace

Options ParseOptions(std::span<const std::string_view> args) {
    const ArgScan scan = ScanArgs(args, kRules);
    Options options;
    for (const ArgItem& item : scan.items) {
        if (!Apply(item, options)) {
            options.action = Options::Action::Fail;
            return options;
        }
        if (options.action != Options::Action::Play) return options;
    }
    if (!scan.error.empty()) {
        options.action = Options::Action::Fail;
        options.error = scan.error;
    }
    return options;
}

}  // namespace cli
