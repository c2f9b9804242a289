// Writes the content files: the six pictures and the layout zentil.dat.
// The layout's lines end in CR LF, since a lone LF ends no line for the reader.
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "demo.h"
#include "image_files.h"

namespace demo {
namespace {

// The order of the numbers is the file format. There are 14 numbers for each hair, then six for
// each of the three signs. The note comes after three spaces and ends the line, so it must not
// hold a line break.
std::string LayoutText(const Content& content) {
    std::ostringstream out;
    out << "Zentil demo layout: shape A (left top width height), shape B, twin x y, A x y, B x y; "
           "then sign frame 1, sign frame 2, start button (left top width height x y)\r\n";
    for (const HairPlace& h : content.hairs) {
        out << h.shapeA.left << ' ' << h.shapeA.top << ' ' << h.shapeA.width << ' ' << h.shapeA.height << ' '
            << h.shapeB.left << ' ' << h.shapeB.top << ' ' << h.shapeB.width << ' ' << h.shapeB.height << ' '
            << h.toggled.x << ' ' << h.toggled.y << ' ' << h.a.x << ' ' << h.a.y << ' ' << h.b.x << ' ' << h.b.y
            << "   " << h.note << "\r\n";
    }
    for (const SignPlace& s : content.signs) {
        out << s.cut.left << ' ' << s.cut.top << ' ' << s.cut.width << ' ' << s.cut.height << ' ' << s.at.x << ' '
            << s.at.y << "   " << s.note << "\r\n";
    }
    return out.str();
}

}  // namespace

// Title pictures are written with the title palette and board pictures with the board palette. The
// layout is first built as a string and then written in binary mode, so the CR LF endings reach
// the file unchanged. The stream is checked only after writing, which catches a failed open as
// well as a failed write.
void WriteContent(const Content& content, const std::string& dir) {
    WriteBmp(dir + "/napis.bmp", content.napis, content.titlePalette);
    WriteBmp(dir + "/kurzor1.bmp", content.kurzor1, content.titlePalette);
    WriteBmp(dir + "/brko.bmp", content.brko, content.boardPalette);
    WriteBmp(dir + "/brki.bmp", content.brki, content.boardPalette);
    WriteBmp(dir + "/tekstura.bmp", content.tekstura, content.boardPalette);
    WriteBmp(dir + "/kurzor2.bmp", content.kurzor2, content.boardPalette);
    const std::string text = LayoutText(content);
    std::ofstream file(dir + "/zentil.dat", std::ios::binary);
    file << text;
    if (!file) throw std::runtime_error("cannot write " + dir + "/zentil.dat");
}

}  // namespace demo
