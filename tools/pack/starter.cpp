// The starter source folder: the demo board drawn anew, written as PNG
// pictures and a layout with its notes.
#include "starter.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/png_writer.h"
#include "demo.h"

namespace pack {
namespace {

// White is see-through where the program draws with a key; an author's
// picture says so with alpha, which zentil-pack turns back into white.
void WritePicture(const std::filesystem::path& path, const demo::Picture& picture, const demo::Palette& palette,
                  bool keyed) {
    // Each palette index becomes four bytes, red, green, blue and alpha, so four bytes are
    // reserved for every pixel.
    std::vector<std::uint8_t> rgba;
    rgba.reserve(picture.pixels.size() * 4);
    for (std::uint8_t v : picture.pixels) {
        const demo::Rgb c = palette[v];
        // Only a keyed picture gets transparency, and only for pure white: an index whose colour
        // is (255, 255, 255) is written as {255, 255, 255, 0}, and every other pixel has alpha
        // 255. White in an unkeyed picture stays opaque.
        const bool seeThrough = keyed && c == demo::Rgb{255, 255, 255};
        rgba.insert(rgba.end(), {c.r, c.g, c.b, std::uint8_t(seeThrough ? 0 : 255)});
    }
    std::string error;
    // A failed write throws with the path in front of the writer's message, so WriteStarter stops
    // at the first picture it cannot write.
    if (!WriteColourPng(path.string(), rgba, picture.width, picture.height, PngChannels::Rgba, error))
        throw std::runtime_error(path.string() + ": " + error);
}

// The size, padded so the notes' columns line up.
std::string Size(const demo::Picture& p) {
    std::string size = std::to_string(p.width) + " x " + std::to_string(p.height);
    // Pads to at least 11 characters: "40 x 30" gains four spaces and "800 x 600" gains two. A
    // longer size is left whole, and its line then runs past the column.
    size.resize(std::max<std::size_t>(size.size(), 11), ' ');
    return size;
}

// Left, top, width and height, separated by single spaces, in the order the layout's notes
// describe.
std::string Rect(const demo::Box& b) {
    return std::to_string(b.left) + " " + std::to_string(b.top) + " " + std::to_string(b.width) + " " +
           std::to_string(b.height);
}

std::string At(const demo::Spot& s) { return std::to_string(s.x) + " " + std::to_string(s.y); }

// Lines end in CR LF: the program ends a line only at a CR.
std::string LayoutText(const demo::Content& c) {
    // The heading line is written first because the notes say the program skips the whole first
    // line.
    std::ostringstream out;
    out << "Zentil layout. This first line is skipped whole; keep a line here. Notes after the numbers of a line are "
           "skipped too.\r\n";
    // Each hair line holds two rectangles and three places, which makes 14 numbers. Only hair 1's
    // line also explains the columns, and hairs are numbered from 1.
    for (std::size_t i = 0; i < c.hairs.size(); ++i) {
        const demo::HairPlace& h = c.hairs[i];
        out << Rect(h.shapeA) << "  " << Rect(h.shapeB) << "  " << At(h.toggled) << "  " << At(h.a) << "  " << At(h.b)
            << "    hair " << i + 1 << ", " << h.note;
        if (i == 0)
            out << ": first shape in brki.png (left top width height), second shape, toggled place (x y), first "
                   "place, second place";
        out << "\r\n";
    }
    // Labels for the sign lines, taken in order, so the k-th sign gets the k-th label. Only the
    // first sign line explains its columns.
    const char* const signs[] = {"sign frame 1", "sign frame 2", "start button"};
    for (std::size_t k = 0; k < c.signs.size(); ++k) {
        const demo::SignPlace& s = c.signs[k];
        out << Rect(s.cut) << "  " << At(s.at) << "    " << signs[k];
        if (k == 0) out << ": cut-out in napis.png (left top width height), place on the page (x y)";
        out << "\r\n";
    }
    // The indented continuation lines start at column 28. That matches two spaces, a
    // nine-character name, five spaces, an 11-character padded size and one space, so the text
    // lines up whenever a size fits in 11 characters.
    const std::string notes[] = {
        "",
        "Everything from here on is never read by the program: notes for you.",
        "",
        "Line 1 is the heading, lines 2 to 15 are hairs 1 to 14 (14 numbers each), lines 16 to 18",
        "sign frame 1, sign frame 2 and the start button (6 numbers each). A rectangle is left, top,",
        "width and height in its picture; a place is x and y on the 800 x 600 page, (0, 0) at the top",
        "left. Mind the order on a hair line: the toggled place comes before the two ordinary places.",
        "",
        "The pictures (their sizes here; any size that keeps every piece inside the page will do):",
        "  napis.png     " + Size(c.napis) + " sign sheet: both sign frames and the start button; with",
        "                            kurzor1.png it makes the title's 256 colours",
        "  kurzor1.png   " + Size(c.kurzor1) + " title pointer; transparent pixels are see-through; its",
        "                            centre must land strictly inside the start button for a start click",
        "  brko.png      " + Size(c.brko) + " corner picture at (0, 0); the board pointer cannot enter it,",
        "                            and nothing should be placed over it",
        "  brki.png      " + Size(c.brki) + " hair sheet: the two shapes of every hair; transparent pixels",
        "                            are see-through, pure black pixels of a first shape are where it is clicked",
        "  tekstura.png  " + Size(c.tekstura) + " texture repeated over the whole board",
        "  kurzor2.png   " + Size(c.kurzor2) + " board pointer; transparent pixels are see-through",
        "",
        "The second shapes go where they do not cover the corner picture or another hair's click area;",
        "a piece one pixel off the page or off its picture is not drawn at all.",
        "",
        "Then: zentil-pack THIS-FOLDER BOARD, zentil-check BOARD, zentil BOARD.",
    };
    // The notes end in CR LF as well, so every line of the file has the same line end.
    for (const std::string& line : notes) out << line << "\r\n";
    return out.str();
}

}  // namespace

void WriteStarter(const std::filesystem::path& dir) {
    // The title's pictures are coloured with the title palette and the board's with the board
    // palette. Keyed is true only for the pointers and the hair sheet, as in the roles' keyed
    // flags.
    const demo::Content c = demo::MakeContent();
    WritePicture(dir / "napis.png", c.napis, c.titlePalette, false);
    WritePicture(dir / "kurzor1.png", c.kurzor1, c.titlePalette, true);
    WritePicture(dir / "brko.png", c.brko, c.boardPalette, false);
    WritePicture(dir / "brki.png", c.brki, c.boardPalette, true);
    WritePicture(dir / "tekstura.png", c.tekstura, c.boardPalette, false);
    WritePicture(dir / "kurzor2.png", c.kurzor2, c.boardPalette, true);
    // Opened in binary mode so the CR LF line ends are written as they are, with no text-mode
    // translation.
    std::ofstream layout(dir / "zentil.dat", std::ios::binary);
    layout << LayoutText(c);
    layout.close();
    // The stream is checked after it is closed, so a failure in writing out the buffered text also
    // causes the throw.
    if (!layout) throw std::runtime_error((dir / "zentil.dat").string() + ": cannot be written");
}

}  // namespace pack
