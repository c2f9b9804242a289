// Puts the content together: the palettes, the pictures, and where every
// cut-out goes on the 800 x 600 page. Every placement is checked here so
// that a change of a picture cannot quietly push a cut-out off the page
// (the program's blits do not clip; such a cut-out would simply vanish).
#include <stdexcept>
#include <string>

#include "palette.h"
#include "pictures.h"

namespace demo {
namespace {

// The title page: the sign high in the middle, the button below it.
constexpr Spot kSignAt{100, 120};
constexpr Spot kButtonAt{300, 400};

// Hairs grow in two loose rows; these are their roots' heights, with a
// little unevenness so the board looks grown rather than gridded.
constexpr int kRowSize = 7;
constexpr int kRootY[kHairCount] = {300, 318, 292, 312, 296, 320, 304, 548, 562, 540, 556, 544, 566, 550};
const char* const kNames[kHairCount] = {"gentle wave", "curl", "zigzag", "hook", "wave", "spring", "tall bend",
                                        "leaning wave", "curl", "tight zigzag", "hook", "long wave", "coil", "lazy hook"};

// Where the twin of each hair appears: just beside it, as if a new hair had
// grown from the same spot.
Spot TwinOffset(int i) { return {i % 2 == 0 ? -15 - 2 * (i % 3) : 14 + 2 * (i % 3), 2 + 2 * (i % 2)}; }

struct Extent {
    int left, right;  // how far the drawn rectangles reach left and right of the root
};

Extent HairExtent(const HairCut& cut, int i) {
    const Spot twin = TwinOffset(i);
    const int aLeft = -cut.rootInA.x, aRight = cut.shapeA.width - cut.rootInA.x;
    const int bLeft = -cut.rootInB.x, bRight = cut.shapeB.width - cut.rootInB.x;
    return {-std::min({aLeft, aLeft + twin.x, bLeft}), std::max({aRight, aRight + twin.x, bRight})};
}

bool Overlaps(Box a, Box b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}

void CheckOnPage(Box drawn, const std::string& what) {
    if (drawn.left < 0 || drawn.top < 0 || drawn.left + drawn.width > kPageWidth || drawn.top + drawn.height > kPageHeight)
        throw std::runtime_error(what + " does not fit on the page");
}

void PlaceHairs(Content& content, const HairSheet& sheet) {
    const Box corner{0, 0, content.brko.width, content.brko.height};
    for (int row = 0; row < 2; ++row) {
        // The upper row rises beside the corner picture, the lower row may
        // use the whole width.
        const int leftLimit = row == 0 ? corner.width + 8 : 8, rightLimit = kPageWidth - 8;
        const int first = row * kRowSize, last = first + kRowSize - 1;
        const int x0 = leftLimit + HairExtent(sheet.hairs[std::size_t(first)], first).left;
        const int x1 = rightLimit - HairExtent(sheet.hairs[std::size_t(last)], last).right;
        for (int i = first; i <= last; ++i) {
            const HairCut& cut = sheet.hairs[std::size_t(i)];
            const Spot root{x0 + (x1 - x0) * (i - first) / (kRowSize - 1), kRootY[i]};
            HairPlace& h = content.hairs[std::size_t(i)];
            h.shapeA = cut.shapeA;
            h.shapeB = cut.shapeB;
            h.a = {root.x - cut.rootInA.x, root.y - cut.rootInA.y};
            h.b = {root.x - cut.rootInB.x, root.y - cut.rootInB.y};
            h.toggled = {h.a.x + TwinOffset(i).x, h.a.y + TwinOffset(i).y};
            h.note = kNames[i];
            const std::string name = "hair " + std::to_string(i + 1);
            for (Box drawn : {Box{h.a.x, h.a.y, h.shapeA.width, h.shapeA.height}, Box{h.b.x, h.b.y, h.shapeB.width, h.shapeB.height},
                              Box{h.toggled.x, h.toggled.y, h.shapeA.width, h.shapeA.height}}) {
                CheckOnPage(drawn, name);
                if (Overlaps(drawn, corner)) throw std::runtime_error(name + " lies under the corner picture");
            }
        }
    }
}

}  // namespace

Content MakeContent() {
    Content content;
    content.titlePalette = TitlePalette();
    content.boardPalette = BoardPalette();

    const TitlePictures title = MakeTitlePictures(content.titlePalette);
    content.napis = title.sheet;
    content.kurzor1 = title.pointer;
    content.signs[0] = {title.frame1, kSignAt, "sign frame 1 (calm jade)"};
    content.signs[1] = {title.frame2, kSignAt, "sign frame 2 (warm gold)"};
    content.signs[2] = {title.button, kButtonAt, "start button"};
    for (const SignPlace& s : content.signs) CheckOnPage({s.at.x, s.at.y, s.cut.width, s.cut.height}, s.note);

    BoardPictures board = MakeBoardPictures(content.boardPalette);
    content.brko = std::move(board.corner);
    content.tekstura = std::move(board.texture);
    content.kurzor2 = std::move(board.pointer);
    HairSheet sheet = MakeHairSheet(content.boardPalette);
    content.brki = std::move(sheet.sheet);
    PlaceHairs(content, sheet);
    return content;
}

}  // namespace demo
