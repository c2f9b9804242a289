// Reading and writing the replay script's lines, and the words of its keys
// and buttons.
#include "common/replay_script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

namespace script {
namespace {

// Ties a command to its word in the script and the usage shown when its line is wrong.
struct CommandWords {
    Command command;
    std::string_view name;
    std::string_view usage;  // as a mistake's message and --help show it
};

constexpr std::array<CommandWords, 8> kCommands = {{
    {Command::Move, "move", "move X Y"},
    {Command::Down, "down", "down left|middle|right X Y"},
    {Command::Key, "key", "key KEY [shift] [ctrl] [alt]"},
    {Command::Wait, "wait", "wait MS"},
    {Command::Shot, "shot", "shot FILE"},
    {Command::ShotHidden, "shot-hidden", "shot-hidden FILE"},
    {Command::State, "state", "state"},
    {Command::Clock, "clock", "clock"},
}};

constexpr std::array<std::pair<std::string_view, TMouseButton>, 3> kButtons = {{
    {"left", TMouseButton::mbLeft}, {"middle", TMouseButton::mbMiddle}, {"right", TMouseButton::mbRight}}};

constexpr std::array<std::pair<std::string_view, TShiftState>, 3> kModifiers = {{
    {"shift", ssShift}, {"ctrl", ssCtrl}, {"alt", ssAlt}}};

// A command not in the table comes back as the first entry, move.
const CommandWords& WordsOf(Command command) {
    for (const CommandWords& c : kCommands)
        if (c.command == command) return c;
    return kCommands.front();
}

// A carriage return counts as blank, so a line read from a file with CRLF endings loses it.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits at runs of blanks, so leading, trailing and repeated blanks give no empty words; the
// views point into text and live only as long as it does.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < text.size();) {
        while (at < text.size() && Blank(text[at])) ++at;
        std::size_t end = at;
        while (end < text.size() && !Blank(text[end])) ++end;
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// A mistake in a line: thrown by the readers below, caught by ReadLine.
struct Mistake {
    std::string what;
};

// The whole word must parse: "12x", a leading plus sign and values outside low to high are all
// refused with the same message.
std::int64_t Number(std::string_view word, std::int64_t low, std::int64_t high) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc{} || end != word.data() + word.size() || value < low || value > high)
        throw Mistake{"'" + std::string(word) + "' is not a number from " + std::to_string(low) + " to " +
                      std::to_string(high)};
    return value;
}

TPoint Point(std::string_view x, std::string_view y) {
    // Coordinates may be any 32-bit signed value, negative and off-page ones included.
    constexpr std::int64_t kLow = INT32_MIN, kHigh = INT32_MAX;
    return {std::int32_t(Number(x, kLow, kHigh)), std::int32_t(Number(y, kLow, kHigh))};
}

Step Read(const CommandWords& c, const std::vector<std::string_view>& w, std::string_view rest) {
    // Every wrongly shaped line of this command throws this one message.
    const Mistake usage{"usage: " + std::string(c.usage)};
    auto expect = [&](std::size_t count) {
        if (w.size() != count) throw usage;
    };
    switch (c.command) {
    case Command::Move:
        expect(3);
        return Move(Point(w[1], w[2]));
    case Command::Down: {
        expect(4);
        const std::optional<TMouseButton> button = ButtonNamed(w[1]);
        if (!button) throw usage;
        return Down(*button, Point(w[2], w[3]));
    }
    case Command::Key: {
        // KEY followed by at most three modifier words, in any order; a repeated modifier only
        // sets its bit again.
        if (w.size() < 2 || w.size() > 5) throw usage;
        TShiftState shift = 0;
        for (std::size_t i = 2; i < w.size(); ++i) {
            const auto named = std::find_if(kModifiers.begin(), kModifiers.end(), [&](const auto& m) { return m.first == w[i]; });
            if (named == kModifiers.end()) throw usage;
            shift |= named->second;
        }
        const std::optional<TVirtualKey> key = KeyNamed(w[1]);
        if (!key) Number(w[1], 0, 65535);  // says why the word is no key
        return Key(*key, shift);
    }
    case Command::Wait:
        expect(2);
        // MS must be a whole number from 0 to kLongestWait.
        return Wait(std::uint32_t(Number(w[1], 0, kLongestWait)));
    case Command::Shot:
    case Command::ShotHidden:
        if (w.size() < 2) throw usage;
        // The file name is the rest of the line, so it may hold blanks: "shot my page.png" writes
        // "my page.png"; only the presence of a word is checked.
        return Shot(std::string(rest), c.command == Command::ShotHidden);
    case Command::State:
        // state and clock take no arguments: any further word is a usage mistake.
        expect(1);
        return State();
    case Command::Clock:
        expect(1);
        return Clock();
    }
    // Reached only for a command value outside the switch.
    throw usage;
}

}  // namespace

Step Move(TPoint at) {
    Step step;
    step.command = Command::Move;
    step.at = at;
    return step;
}

Step Down(TMouseButton button, TPoint at) {
    // Down reuses Move to set the point, then changes the command.
    Step step = Move(at);
    step.command = Command::Down;
    step.button = button;
    return step;
}

Step Key(TVirtualKey key, TShiftState shift) {
    Step step;
    step.command = Command::Key;
    step.key = key;
    step.shift = shift;
    return step;
}

Step Wait(std::uint32_t ms) {
    Step step;
    step.command = Command::Wait;
    step.ms = ms;
    return step;
}

Step Shot(std::string file, bool hidden) {
    Step step;
    step.command = hidden ? Command::ShotHidden : Command::Shot;
    step.file = std::move(file);
    return step;
}

Step State() { return {}; }

Step Clock() {
    Step step;
    step.command = Command::Clock;
    return step;
}

Line ReadLine(std::string_view text) {
    const std::vector<std::string_view> w = Words(text);
    // Blank lines and lines whose first word starts with '#' give an empty Line: no step and no
    // message.
    if (w.empty() || w[0][0] == '#') return {};
    // Command words match exactly, letter case included.
    const auto c = std::find_if(kCommands.begin(), kCommands.end(), [&](const CommandWords& c) { return c.name == w[0]; });
    if (c == kCommands.end()) return {std::nullopt, "unknown command '" + std::string(w[0]) + "'"};
    // What follows the command word, without the blanks around it.
    std::string_view rest = text.substr(std::size_t(w[0].data() + w[0].size() - text.data()));
    while (!rest.empty() && Blank(rest.front())) rest.remove_prefix(1);
    while (!rest.empty() && Blank(rest.back())) rest.remove_suffix(1);
    // A Mistake thrown by Read or the readers it calls becomes the line's message; other
    // exceptions pass through.
    try {
        return {Read(*c, w, rest), ""};
    } catch (const Mistake& m) {
        return {std::nullopt, m.what};
    }
}

// Writes a line that ReadLine reads back as the same step; the point is formatted for every
// command but used only by move and down.
std::string WriteLine(const Step& step) {
    const std::string name(WordsOf(step.command).name);
    const std::string at = std::to_string(step.at.X) + " " + std::to_string(step.at.Y);
    switch (step.command) {
    case Command::Move: return name + " " + at;
    case Command::Down: return name + " " + std::string(ButtonName(step.button)) + " " + at;
    case Command::Key: {
        std::string line = name + " " + KeyName(step.key);
        // Modifiers always come out in shift, ctrl, alt order, whatever order they were read in.
        for (const auto& [word, bit] : kModifiers)
            if (step.shift & bit) line += " " + std::string(word);
        return line;
    }
    case Command::Wait: return name + " " + std::to_string(step.ms);
    case Command::Shot:
    // The file name is written as it is; since ReadLine trims the blanks around the rest of the
    // line, leading or trailing blanks in a name do not survive a round trip.
    case Command::ShotHidden: return name + " " + step.file;
    case Command::State:
    case Command::Clock: return name;
    }
    return name;
}

// The result starts with '#', so ReadLine skips it.
std::string Comment(std::string_view text) { return "# " + std::string(text); }

// A button outside the table is written as "left".
std::string_view ButtonName(TMouseButton button) {
    for (const auto& [word, b] : kButtons)
        if (b == button) return word;
    return kButtons.front().first;
}

std::optional<TMouseButton> ButtonNamed(std::string_view word) {
    for (const auto& [w, button] : kButtons)
        if (w == word) return button;
    return std::nullopt;
}

// A name from kVirtualKeyNames takes priority over the letter, digit and number forms.
std::string KeyName(TVirtualKey key) {
    for (const auto& [word, k] : kVirtualKeyNames)
        if (k == key) return std::string(word);
    // Capital letters and digits are written as the character itself.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, char(key));
    // A lone digit is the digit's key, so codes below 10 take a leading zero.
    return (key < 10 ? "0" : "") + std::to_string(key);
}

// Reads the forms KeyName writes, a key name or a decimal code, so "05" parses to 5; a code too
// large for TVirtualKey makes from_chars fail and gives no key.
std::optional<TVirtualKey> KeyNamed(std::string_view word) {
    if (const std::optional<TVirtualKey> named = VirtualKeyNamed(word)) return named;
    TVirtualKey code = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), code);
    if (ec != std::errc{} || end != word.data() + word.size()) return std::nullopt;
    return code;
}

// The commands and their words as --help lists them.
const std::string_view kCommandsHelp = R"(  move X Y                        a pointer move to page point X, Y
  down left|middle|right X Y      a mouse button pressed at X, Y
  key KEY [shift] [ctrl] [alt]    a key press: a virtual-key code, a capital
                                  letter or digit, or esc, enter, space, tab,
                                  backspace, left, up, right, down
  wait MS                         lets MS milliseconds of virtual time pass
  shot FILE                       writes the visible page as a PNG picture
                                  (FILE is the rest of the line)
  shot-hidden FILE                writes the hidden page likewise
  state                           prints the program's state as JSON
  clock                           prints the virtual time as "clock MS"
)";

}  // namespace script
