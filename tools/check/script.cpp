// The clicks a player makes on a board, as the replay driver's script and
// as plain points: where to press the start button and one point of each
// hair that toggles it.
#include <sstream>

#include "check.h"
#include "common/replay_script.h"

namespace check {
namespace {

std::string At(TPoint p) { return std::to_string(p.X) + " " + std::to_string(p.Y); }

// A move to `at` and a left click there.
void Click(std::ostringstream& out, TPoint at) {
    out << script::WriteLine(script::Move(at)) << '\n'
        << script::WriteLine(script::Down(TMouseButton::mbLeft, at)) << '\n';
}

}  // namespace

std::string ReplayScript(const std::string& folder, const Result& result, std::span<const script::Step> then) {
    std::ostringstream out;
    out << script::Comment("Made by zentil-check for " + folder +
                           ": presses the start button, clicks each hair once, ends.")
        << '\n'
        << script::Comment("Play it with: zentil-replay -C " + folder + " SCRIPT") << '\n';
    if (!result.clicks.start) {
        out << script::Comment("the start button cannot be pressed: no click puts the pointer's centre strictly inside it")
            << '\n';
    } else {
        Click(out, *result.clicks.start);
        for (int i = 1; i <= 14; ++i) {
            const auto& point = result.clicks.hairs[std::size_t(i - 1)];
            out << script::Comment("hair " + std::to_string(i) + (point ? "" : ": no click toggles it")) << '\n';
            if (point) Click(out, *point);
        }
    }
    for (const script::Step& step : then) out << script::WriteLine(step) << '\n';
    // The replay stops where the toy ends: what comes after Esc is never run.
    out << script::Comment("Lines to add (a 'state', or 'shot ../board.png' beside the board) go before this one:")
        << '\n'
        << script::WriteLine(script::Key(VK_ESCAPE)) << '\n';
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
