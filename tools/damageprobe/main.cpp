// zentil-damageprobe: moves the pointer to each point read from standard
// input and prints how long the real program's window took to change, by the
// X server's clock: from the move to the first damage after it.
// zentil-damageprobe --help says more.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "args/command_line.h"
#include "damage_watch.h"
#include "latencies.h"

namespace {

constexpr args::Program kProgram{"zentil-damageprobe", R"(zentil-damageprobe - how soon a window shows a pointer move

Usage: zentil-damageprobe [OPTION]... WINDOW < POINTS

Moves the pointer of the X display DISPLAY names to each point of POINTS,
one "X Y" a line in screen pixels, and measures by the X server's clock the
milliseconds from the server taking the move to the first damage to WINDOW
(an X window id, decimal or 0x hex) after it. Before each move the window
is let come to rest. Prints one line:
  moves N changed C median MS p99 MS probe-median US probe-p99 US
where C counts the moves that changed the window within the timeout, and
the median and the 99th percentile are theirs (nearest rank; 0 when none):
first by the server's clock, in its whole milliseconds, then in
microseconds by the probe's own clock from sending the move to reading the
damage, which adds the trips to and from the server.

OPTIONS
  --timeout=MS  how long a move may take to change the window (default 500)
  --settle=MS   how long the window must be unchanged before the next move
                (default 30)
  --each        also print each move's "MS US", or "none", one a line
  -h, --help    print this text and exit
  --version     print the version and exit

EXIT STATUS
  0   the figures were printed
  1   no display, no such window, no Damage extension, or a line of
      POINTS that is not "X Y"
  2   a mistake on the command line
)"};

// These indices follow the order of kRules in main: timeout 0, settle 1, each 2.
enum OptionIndex { kTimeout, kSettle, kEach };

// The defaults match the ones the help text states.
struct Settings {
    int timeoutMs = 500;
    int settleMs = 30;
    bool each = false;
    Window window = 0;
};

struct BadWord {
    std::string what;
};

// The whole text must be a number: "30x" stops at the x and fails, and an empty text also fails.
template <class Number>
bool ReadWhole(std::string_view text, Number& value, int base = 10) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// Any value outside 1 to 60000, or any text that is not a whole number, becomes a BadWord that
// names the option.
int Milliseconds(std::string_view text, const char* option) {
    int value = 0;
    if (!ReadWhole(text, value) || value < 1 || value > 60000)
        throw BadWord{"invalid argument '" + std::string(text) + "' for '" + option + "' (milliseconds from 1 to 60000)"};
    return value;
}

// The 0x prefix counts only when digits follow it, so "0x" alone is read as decimal and fails.
// "0x1a00003" gives 27262979. Zero and anything above 32 bits are refused.
Window WindowId(std::string_view text) {
    unsigned long id = 0;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (!(hex ? ReadWhole(text.substr(2), id, 16) : ReadWhole(text, id)) || id == 0 || id > 0xFFFFFFFFul)
        throw BadWord{"'" + std::string(text) + "' is not an X window id"};
    return Window(id);
}

// The options are read in the order given, so a repeated option keeps its last value. The window
// id is read after all of them.
Settings ReadSettings(const args::CommandLine& line) {
    Settings settings;
    for (const args::ArgItem& item : line.options) {
        if (item.option == kTimeout) settings.timeoutMs = Milliseconds(item.value, "--timeout");
        if (item.option == kSettle) settings.settleMs = Milliseconds(item.value, "--settle");
        if (item.option == kEach) settings.each = true;
    }
    settings.window = WindowId(line.operands[0]);
    return settings;
}

struct Point {
    int x = 0, y = 0;
};

// The points, all read before the first move: a bad line is told before
// the pointer goes anywhere.
std::vector<Point> ReadPoints(std::istream& in) {
    std::vector<Point> points;
    std::string text;
    // Lines are numbered from 1 for the message. A blank line fails the first read, and "10 20 30"
    // fails because a third word is left. Blanks around the numbers are skipped.
    for (int number = 1; std::getline(in, text); ++number) {
        std::istringstream words(text);
        Point p;
        std::string rest;
        if (!(words >> p.x >> p.y) || (words >> rest))
            throw WatchError("line " + std::to_string(number) + " of the points, '" + text + "', is not \"X Y\"");
        points.push_back(p);
    }
    return points;
}

// The points are read before the watch connects, so a bad line ends the run before the display is
// touched.
int Run(const Settings& settings) {
    const std::vector<Point> points = ReadPoints(std::cin);
    DamageWatch watch(settings.window);
    std::vector<std::uint32_t> serverMs, probeUs;
    for (const Point& p : points) {
        watch.Settle(settings.settleMs);
        const auto latency = watch.Move(p.x, p.y, settings.timeoutMs);
        // A move that timed out still counts in "moves" but is left out of both figures. That
        // makes "changed" equal server.count.
        if (latency) {
            serverMs.push_back(latency->serverMs);
            probeUs.push_back(latency->probeUs);
            if (settings.each) std::printf("%u %u\n", latency->serverMs, latency->probeUs);
        } else if (settings.each) {
            std::printf("none\n");
        }
    }
    // Both figures come from the same moves, so they share one count.
    const LatencyFigures server = Figures(serverMs), probe = Figures(probeUs);
    std::printf("moves %zu changed %zu median %u p99 %u probe-median %u probe-p99 %u\n", points.size(), server.count,
                server.median, server.p99, probe.median, probe.p99);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The order of these rules gives the OptionIndex values.
    constexpr args::OptionRule kRules[] = {{"timeout", 0, true}, {"settle", 0, true}, {"each", 0, false}};
    const args::CommandLine line = args::ReadCommandLine(args::Words(argc, argv), kRules, {1, 1});
    // Any action other than Run, such as help, version or a command-line mistake, is answered
    // here.
    if (line.action != args::CommandLine::Action::Run) return args::Answer(kProgram, line);
    Settings settings;
    // A bad option value or window id is reported as a command-line mistake.
    try {
        settings = ReadSettings(line);
    } catch (const BadWord& e) {
        return args::Mistake(kProgram.name, e.what);
    }
    // Any WatchError, whether from the display or from a bad points line, ends the run with status
    // 1.
    try {
        return Run(settings);
    } catch (const WatchError& e) {
        std::fprintf(stderr, "zentil-damageprobe: %s\n", e.what());
        return 1;
    }
}
