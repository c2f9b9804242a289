// The clicks a player makes on a board, as the replay driver's script and
// as plain points: where to press the start button and one point of each
// hair that toggles it.
#include <sstream>

#include "check.h"

namespace check {
namespace {

std::string At(TPoint p) { return std::to_string(p.X) + " " + std::to_string(p.Y); }

}  // namespace

std::string ReplayScript(const std::string& folder, const Result& result) {
    std::ostringstream out;
    out << "# Made by zentil-check for " << folder << ": presses the start button, clicks each hair once, ends.\n"
        << "# Play it with: zentil-replay -C " << folder << " SCRIPT (add a 'state' or 'shot FILE' line to see more)\n";
    if (!result.clicks.start) {
        out << "# the start button cannot be pressed: no click puts the pointer's centre strictly inside it\n"
            << "key esc\n";
        return out.str();
    }
    out << "move " << At(*result.clicks.start) << "\ndown left " << At(*result.clicks.start) << '\n';
    for (int i = 1; i <= 14; ++i) {
        const auto& point = result.clicks.hairs[std::size_t(i - 1)];
        if (!point) {
            out << "# hair " << i << ": no click toggles it\n";
            continue;
        }
        out << "# hair " << i << "\nmove " << At(*point) << "\ndown left " << At(*point) << '\n';
    }
    out << "key esc\n";
    return out.str();
}

std::string ClickPoints(const Result& result) {
    std::ostringstream out;
    out << "start " << (result.clicks.start ? At(*result.clicks.start) : "none") << '\n';
    for (int i = 1; i <= 14; ++i) {
        const auto& point = result.clicks.hairs[std::size_t(i - 1)];
        out << "hair " << i << ' ' << (point ? At(*point) : "none") << '\n';
    }
    return out.str();
}

}  // namespace check
