// A small, fully known set of the seven files the program reads, and a
// headless program run over them. Geometry is chosen so tests can name
// every pixel they look at.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "common/session.h"
#include "fixtures.h"

namespace toy {

// Title sheet: frame 1, frame 2 and the start button, each a solid block.
constexpr std::uint8_t Frame1 = 11, Frame2 = 12, ButtonInk = 13;
constexpr TRect Frame1Rect{0, 0, 100, 20}, Frame2Rect{0, 20, 100, 40}, ButtonRect{0, 40, 60, 70};
constexpr TPoint FramePos{350, 100}, ButtonPos{370, 400};
// Pointers: solid ink with a white (transparent) top-left pixel.
constexpr int TitleW = 16, TitleH = 10;
constexpr std::uint8_t TitleInk = 30;
constexpr int BoardW = 12, BoardH = 8;
constexpr std::uint8_t BoardInk = 70;
// Board pictures.
constexpr int BrkoW = 100, BrkoH = 80;
constexpr std::uint8_t Brko = 40;
constexpr std::uint8_t ShapeBInk = 50;
constexpr std::uint8_t TextureA = 60, TextureB = 61;
constexpr std::uint8_t Black = 0, White = 255;

// Hair i (1..14): ShapeA is an 8 x 30 white block of the sheet at
// (10 i, 0) with a black stroke in its columns 2..5; ShapeB an 8 x 20
// block of ShapeBInk at (10 i, 50). Drawn at PosA (200 + 30 i, 200),
// PosB (200 + 30 i, 300), and PosToggled (200 + 30 i, 400).
inline TRect ShapeA(int i) { return {10 * i, 0, 10 * i + 8, 30}; }
inline TRect ShapeB(int i) { return {10 * i, 50, 10 * i + 8, 70}; }
inline TPoint PosA(int i) { return {200 + 30 * i, 200}; }
inline TPoint PosB(int i) { return {200 + 30 * i, 300}; }
inline TPoint PosToggled(int i) { return {200 + 30 * i, 400}; }

inline fixtures::Palette BoardPalette() {
    auto p = fixtures::TestPalette();
    p[1] = {1, 2, 3, 0};  // tells the board palette from the title one
    return p;
}

// Layout lines give rectangles as left, top, width and height.
inline std::string HairLine(int i) {
    const TRect a = ShapeA(i), b = ShapeB(i);
    std::ostringstream out;
    out << a.Left << ' ' << a.Top << ' ' << a.Right - a.Left << ' ' << a.Bottom - a.Top << ' ' << b.Left << ' ' << b.Top
        << ' ' << b.Right - b.Left << ' ' << b.Bottom - b.Top << ' ' << PosToggled(i).X << ' ' << PosToggled(i).Y << ' '
        << PosA(i).X << ' ' << PosA(i).Y << ' ' << PosB(i).X << ' ' << PosB(i).Y << "\r\n";
    return out.str();
}

inline std::string SignLine(const TRect& r, TPoint p) {
    std::ostringstream out;
    out << r.Left << ' ' << r.Top << ' ' << r.Right - r.Left << ' ' << r.Bottom - r.Top << ' ' << p.X << ' ' << p.Y
        << "\r\n";
    return out.str();
}

// The toy layout; `hairLines`, when given, stands for all fourteen hair lines.
inline std::string Layout(const std::string& hairLines = "") {
    std::string text = "toy layout\r\n";
    if (!hairLines.empty()) {
        text += hairLines;
    } else {
        for (int i = 1; i <= 14; ++i) text += HairLine(i);
    }
    return text + SignLine(Frame1Rect, FramePos) + SignLine(Frame2Rect, FramePos) + SignLine(ButtonRect, ButtonPos);
}

inline std::uint8_t SheetPixel(int x, int y) {
    if (y < 30 && x >= 10 && x < 150) return (x % 10 >= 2 && x % 10 <= 5) ? Black : White;
    if (y >= 50 && y < 70 && x >= 10 && x < 150 && x % 10 < 8) return ShapeBInk;
    return White;
}

// The texture's index at a page point when the 100 x 100 texture tiles it:
// each tile's first row and column are TextureA.
inline std::uint8_t TextureAt(int x, int y) { return (x % 100 == 0 || y % 100 == 0) ? TextureA : TextureB; }

// Writes the seven files into `dir`.
inline void WriteAll(const fixtures::TempDir& dir, int textureW = 100, int textureH = 100,
                     const std::string& layout = Layout()) {
    const auto title = fixtures::TestPalette();
    const auto board = BoardPalette();
    fixtures::WriteBmp8(dir / "napis.bmp", 100, 70, title, [](int, int y) {
        return y < 20 ? Frame1 : y < 40 ? Frame2 : ButtonInk;
    });
    fixtures::WriteBmp8(dir / "kurzor1.bmp", TitleW, TitleH, title,
                        [](int x, int y) { return x == 0 && y == 0 ? White : TitleInk; });
    fixtures::WriteText(dir / "zentil.dat", layout);
    fixtures::WriteBmp8(dir / "brko.bmp", BrkoW, BrkoH, board, [](int, int) { return Brko; });
    fixtures::WriteBmp8(dir / "brki.bmp", 160, 100, board, SheetPixel);
    fixtures::WriteBmp8(dir / "tekstura.bmp", textureW, textureH, board,
                        [](int x, int y) { return (x == 0 || y == 0) ? TextureA : TextureB; });
    fixtures::WriteBmp8(dir / "kurzor2.bmp", BoardW, BoardH, board,
                        [](int x, int y) { return x == 0 && y == 0 ? White : BoardInk; });
}

// A headless program started in a folder of toy files.
struct Program {
    explicit Program(int textureW = 100, int textureH = 100, const std::string& layout = Layout()) {
        WriteAll(dir, textureW, textureH, layout);
        in = std::make_unique<fixtures::InDir>(dir.Path());
        session = std::make_unique<HeadlessSession>();
        session->Start();
    }
    ~Program() {
        session.reset();
        in.reset();
    }
    THairForm& form() { return session->Form(); }
    IDirectDrawSurface* primary() { return form().FScreen->FPrimary; }
    IDirectDrawSurface* back() { return form().FScreen->FBack; }
    std::uint8_t visible(int x, int y) { return primary()->Row(y)[std::size_t(x)]; }
    std::uint8_t hidden(int x, int y) { return back()->Row(y)[std::size_t(x)]; }
    bool pagesEqual() {
        auto a = primary()->Pixels(), b = back()->Pixels();
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    // Opens the board with a left click on the start button's centre.
    void OpenBoard() {
        session->Down(TMouseButton::mbLeft, ButtonPos.X + 30 - TitleW / 2, ButtonPos.Y + 15 - TitleH / 2);
    }

    fixtures::TempDir dir;
    std::unique_ptr<fixtures::InDir> in;
    std::unique_ptr<HeadlessSession> session;
};

}  // namespace toy
