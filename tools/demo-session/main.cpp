// zentil-demo-script DIR [SHOTDIR]: writes, on standard output, a replay script that
// plays the toy in DIR the way a person would: the title, the blinking sign,
// the start click, a stroll over the board, some hairs toggled and untoggled,
// a right click, and Esc. Shots go to SHOTDIR/frame-NNN.png (by default in
// the folder the replay runs in).
//
// The person takes time as a person does: each pointer move and each pause
// lets virtual time pass, so the sign's timer ticks along the way. After
// every shot, and once at the end, the script asks for the clock, so that
// the animation made from the shots can show each one as long as it lasted.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "args/command_line.h"
#include "common/in_folder.h"
#include "common/replay_script.h"
#include "common/session.h"
#include "platform/bitmap.h"

namespace {

// Milliseconds between two pointer moves of a walk, and the pause before
// a click: an unhurried hand.
constexpr int kMoveMs = 40;
constexpr int kBeforeClickMs = 300;

// Writes the script line by line and plays each line on a session of its
// own as it goes, to know when the program's timer will tick: a shot is
// taken at every tick that falls inside a pause or a walk, so the
// animation shows each blink of the sign when it happened.
class Person {
public:
    Person(HeadlessSession& session, std::string shotDir) : session_(session), shotDir_(std::move(shotDir)) {}

    void Shot() {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%03d.png", ++shots_);
        Write(script::Shot(shotDir_ + name));
        Write(script::Clock());
    }

    void Pause(int ms) {
        const std::uint32_t deadline = session_.Backend().Now() + std::uint32_t(ms);
        while (const auto due = session_.App().NextTimerDue()) {
            if (std::int32_t(*due - deadline) > 0) break;
            Wait(std::int32_t(*due - session_.Backend().Now()));
            Shot();
        }
        Wait(std::int32_t(deadline - session_.Backend().Now()));
    }

    void Move(TPoint to) {
        Pause(kMoveMs);
        Write(script::Move(to));
        session_.Move(to.X, to.Y);
        at_ = to;
    }

    // A straight walk to `to` in `steps` moves, with a shot every `every` moves.
    void Walk(TPoint to, int steps, int every) {
        const TPoint from = at_;
        for (int i = 1; i <= steps; ++i) {
            Move({from.X + (to.X - from.X) * i / steps, from.Y + (to.Y - from.Y) * i / steps});
            if (i % every == 0 || i == steps) Shot();
        }
    }

    void Click(TMouseButton button) {
        Pause(kBeforeClickMs);
        Write(script::Down(button, at_));
        session_.Down(button, at_.X, at_.Y);
        Shot();
    }

    void Key(TVirtualKey code) {
        Write(script::Key(code));
        session_.Key(code);
    }

    // The last line of the clock: when the session's last picture ends.
    void End() {
        Write(script::Clock());
        Key(VK_ESCAPE);
    }

    TPoint At() const { return at_; }

private:
    void Wait(std::int32_t ms) {
        if (ms <= 0) return;
        Write(script::Wait(std::uint32_t(ms)));
        session_.Wait(std::uint32_t(ms));
    }

    static void Write(const script::Step& step) { std::printf("%s\n", script::WriteLine(step).c_str()); }

    HeadlessSession& session_;
    std::string shotDir_;
    int shots_ = 0;
    TPoint at_{};
};

// A black pixel of the hair's first shape, as a page point, if it has one.
bool BlackPoint(TBitmap& sheet, const THairItem& hair, TPoint& point) {
    for (int dy = 0; dy < hair.ShapeA.Bottom - hair.ShapeA.Top; ++dy)
        for (int dx = 0; dx < hair.ShapeA.Right - hair.ShapeA.Left; ++dx) {
            const int x = hair.ShapeA.Left + dx, y = hair.ShapeA.Top + dy;
            if (x < 0 || y < 0 || x >= sheet.Width() || y >= sheet.Height()) continue;
            // The middle of a stroke reads better than its edge.
            if (sheet.PixelColor(x, y) == 0 && dy >= (hair.ShapeA.Bottom - hair.ShapeA.Top) / 2) {
                point = {hair.PosA.X + dx, hair.PosA.Y + dy};
                return true;
            }
        }
    return false;
}

constexpr args::Program kProgram{"zentil-demo-script", R"(zentil-demo-script - writes a replay script of a person playing the toy

Usage: zentil-demo-script [OPTION]... DIR [SHOTDIR]

Plays the toy in DIR on a headless display the way a person would (the
title, the blinking sign, the start click, a stroll over the board, some
hairs toggled and untoggled, a right click, and Esc) and writes it on
standard output as a script for zentil-replay. The script takes shots into
SHOTDIR/frame-NNN.png (default: the folder the replay runs in) and asks
for the clock after every shot and at the end.

OPTIONS
  -h, --help    print this text and exit
  --version     print the version and exit

EXIT STATUS
  0   the script was written
  1   DIR cannot be entered, or the toy in it does not start
  2   a mistake on the command line
)"};

}  // namespace

int main(int argc, char** argv) {
    const args::CommandLine line = args::ReadCommandLine(args::Words(argc, argv), {}, {1, 2});
    if (line.action != args::CommandLine::Action::Run) return args::Answer(kProgram, line);
    const std::string dir(line.operands[0]);
    const std::string shotDir = line.operands.size() == 2 ? std::string(line.operands[1]) + "/" : "";
    std::unique_ptr<InFolder> in;
    try {
        in = std::make_unique<InFolder>(dir);
    } catch (const std::exception&) {
        std::fprintf(stderr, "zentil-demo-script: cannot enter %s\n", dir.c_str());
        return 1;
    }
    HeadlessSession session;
    session.Start();
    THairForm& form = session.Form();
    if (!session.Backend().Messages().empty() || !form.FTitleCursor) {
        std::fprintf(stderr, "zentil-demo-script: the toy in %s does not start\n", dir.c_str());
        return 1;
    }
    const int W = form.FTitleCursor->FWidth, H = form.FTitleCursor->FHeight;
    const TRect button = form.FSignRect[3];
    const TPoint buttonPos = form.FSignPos[3];
    TBitmap sheet;
    sheet.LoadFromFile("brki.bmp");

    std::vector<TPoint> strokes;
    for (int i = 1; i <= 14; ++i) {
        TPoint p;
        if (BlackPoint(sheet, form.FHairs[i], p)) strokes.push_back(p);
    }

    std::printf("%s\n", script::Comment("A person plays the toy.").c_str());
    Person person(session, shotDir);
    person.Move({120, 520});
    person.Shot();
    person.Pause(3000);  // the sign blinks meanwhile
    const TPoint onButton{buttonPos.X + (button.Right - button.Left) / 2 - W / 2,
                          buttonPos.Y + (button.Bottom - button.Top) / 2 - H / 2};
    person.Walk(onButton, 12, 3);
    person.Pause(1000);
    person.Click(TMouseButton::mbLeft);

    for (std::size_t k = 0; k < strokes.size(); k += 2) {
        person.Walk(strokes[k], 6, 3);
        person.Click(TMouseButton::mbLeft);
    }
    if (!strokes.empty()) {
        person.Walk(strokes[0], 8, 4);
        person.Click(TMouseButton::mbLeft);
    }
    person.Walk({20, 30}, 8, 2);  // into the corner picture: pushed out
    person.Click(TMouseButton::mbRight);
    person.Walk({600, 450}, 8, 4);
    person.Pause(1500);  // a last look before Esc ends the toy
    person.End();
    return 0;
}
