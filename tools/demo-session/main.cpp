// zentil-demo-script DIR [SHOTDIR]: writes, on standard output, a replay script that
// plays the toy in DIR the way a person would: the title, the blinking sign,
// the start click, a stroll over the board, some hairs toggled and untoggled,
// a right click, and Esc. Shots go to SHOTDIR/frame-NNN.png (by default in
// the folder the replay runs in).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/session.h"
#include "common/in_folder.h"
#include "platform/bitmap.h"

namespace {

int shot = 0;
std::string shotDir;

void Shot() { std::printf("shot %sframe-%03d.png\n", shotDir.c_str(), ++shot); }

// A straight walk from one point to another in `steps` moves, with a shot
// every `every` moves.
void Walk(TPoint& at, TPoint to, int steps, int every) {
    for (int i = 1; i <= steps; ++i) {
        const int x = at.X + (to.X - at.X) * i / steps, y = at.Y + (to.Y - at.Y) * i / steps;
        std::printf("move %d %d\n", x, y);
        if (i % every == 0 || i == steps) Shot();
    }
    at = to;
}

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: zentil-demo-script DIR [SHOTDIR]\n");
        return 2;
    }
    if (argc == 3) shotDir = std::string(argv[2]) + "/";
    std::unique_ptr<InFolder> in;
    try {
        in = std::make_unique<InFolder>(argv[1]);
    } catch (const std::exception&) {
        std::fprintf(stderr, "zentil-demo-script: cannot enter %s\n", argv[1]);
        return 1;
    }
    HeadlessSession session;
    session.Start();
    THairForm& form = session.Form();
    if (!session.Backend().Messages().empty() || !form.FTitleCursor) {
        std::fprintf(stderr, "zentil-demo-script: the toy in %s does not start\n", argv[1]);
        return 1;
    }
    const int W = form.FTitleCursor->FWidth, H = form.FTitleCursor->FHeight;
    const TRect button = form.FSignRect[3];
    const TPoint buttonPos = form.FSignPos[3];
    TBitmap sheet;
    sheet.LoadFromFile("brki.bmp");

    std::printf("# A person plays the toy.\n");
    TPoint at{120, 520};
    std::printf("move %d %d\n", at.X, at.Y);
    Shot();
    for (int i = 0; i < 3; ++i) {
        std::printf("wait 1000\n");
        Shot();
    }
    const TPoint onButton{buttonPos.X + (button.Right - button.Left) / 2 - W / 2,
                          buttonPos.Y + (button.Bottom - button.Top) / 2 - H / 2};
    Walk(at, onButton, 12, 3);
    std::printf("wait 1000\n");
    Shot();
    std::printf("down left %d %d\n", at.X, at.Y);
    Shot();

    std::vector<TPoint> strokes;
    for (int i = 1; i <= 14; ++i) {
        TPoint p;
        if (BlackPoint(sheet, form.FHairs[i], p)) strokes.push_back(p);
    }
    for (std::size_t k = 0; k < strokes.size(); k += 2) {
        Walk(at, strokes[k], 6, 3);
        std::printf("down left %d %d\n", at.X, at.Y);
        Shot();
    }
    if (!strokes.empty()) {
        Walk(at, strokes[0], 8, 4);
        std::printf("down left %d %d\n", at.X, at.Y);
        Shot();
    }
    Walk(at, TPoint{20, 30}, 8, 2);  // into the corner picture: pushed out
    std::printf("down right %d %d\n", at.X, at.Y);
    Shot();
    Walk(at, TPoint{600, 450}, 8, 4);
    std::printf("key 27\n");
    return 0;
}
