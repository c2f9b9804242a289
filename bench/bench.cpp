// The benchmarks' shared set-up: the content folder (or a stand-in of the
// demo's sizes), the program standing on the board, and SDL surfaces made
// from ours.
#include "bench.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "../tests/fixtures.h"

namespace bench {

namespace {

std::filesystem::path contentDir;
const char* contentKind = "demo";

// Pictures of the demo's sizes (a 600 x 472 title sheet, a 975 x 298 hair
// sheet with fourteen tall strokes, a 160 x 120 texture, 32 and 48 pixel
// pointers), for a build that has no demo content.
void WriteStandIn(const fixtures::TempDir& dir) {
    const auto palette = fixtures::TestPalette();
    constexpr std::uint8_t White = 255, Black = 0;
    fixtures::WriteBmp8(dir / "napis.bmp", 600, 472, palette,
                        [](int x, int y) { return std::uint8_t(y < 200 ? 20 + x % 7 : y < 400 ? 40 + y % 5 : 60); });
    fixtures::WriteBmp8(dir / "kurzor1.bmp", 32, 32, palette,
                        [](int x, int y) { return x + y < 24 ? std::uint8_t(30) : White; });
    fixtures::WriteBmp8(dir / "brko.bmp", 200, 150, palette, [](int x, int y) { return std::uint8_t(70 + (x ^ y) % 9); });
    fixtures::WriteBmp8(dir / "tekstura.bmp", 160, 120, palette,
                        [](int x, int y) { return std::uint8_t(100 + (x * 3 + y * 5) % 17); });
    fixtures::WriteBmp8(dir / "kurzor2.bmp", 48, 48, palette,
                        [](int x, int y) { return std::abs(x - y) < 6 || x < 4 ? std::uint8_t(130) : White; });
    // Shape A of hair i: 50 x 180 at (60 (i - 1), 0), a wavy stroke; shape B:
    // 100 x 25 in two rows below, a slanted stroke.
    fixtures::WriteBmp8(dir / "brki.bmp", 975, 298, palette, [](int x, int y) {
        if (y < 180 && x < 14 * 60 && x % 60 < 50) {
            const double centre = 25 + 12 * std::sin(y / 18.0 + x / 60);
            return std::abs(x % 60 - centre) < 3 ? Black : White;
        }
        if (y >= 200 && y < 265 && (y - 200) % 40 < 25 && x < 9 * 105 && x % 105 < 100)
            return std::abs(x % 105 - 4 * ((y - 200) % 40)) < 4 ? Black : White;
        return White;
    });
    std::ostringstream layout;
    layout << "stand-in layout\r\n";
    for (int i = 1; i <= 14; ++i) {
        const int k = (i - 1) % 7, row = (i - 1) / 7;
        const int ax = 220 + 80 * k, ay = 200 + 200 * row;
        const int bLeft = ((i - 1) % 9) * 105, bTop = 200 + ((i - 1) / 9) * 40;
        layout << 60 * (i - 1) << " 0 50 180 " << bLeft << ' ' << bTop << " 100 25 " << ax + 25 << ' ' << ay + 4
               << ' ' << ax << ' ' << ay << ' ' << ax - 20 << ' ' << ay + 150 << "\r\n";
    }
    layout << "0 0 600 200 100 120\r\n0 200 600 200 100 120\r\n0 400 200 72 300 400\r\n";
    fixtures::WriteText(dir / "zentil.dat", layout.str());
}

}  // namespace

void SetContentDir(const std::string& dir) { contentDir = dir; }

const std::filesystem::path& ContentDir() {
    static fixtures::TempDir* standIn = nullptr;
    if (!contentDir.empty() && std::filesystem::exists(contentDir / "zentil.dat")) return contentDir;
    if (!standIn) {
        // Lives to the end of the run; its folder goes with the process.
        standIn = new fixtures::TempDir;
        WriteStandIn(*standIn);
        std::atexit([] { delete standIn; });
        std::fprintf(stderr, "zentil-bench: no demo content%s%s; using stand-in pictures in %s\n",
                     contentDir.empty() ? "" : " in ", contentDir.string().c_str(), standIn->Path().c_str());
    }
    contentDir = standIn->Path();
    contentKind = "stand-in";
    return contentDir;
}

const char* ContentKind() { return contentKind; }

BoardProgram::BoardProgram() : in_(ContentDir()) {
    session_ = std::make_unique<HeadlessSession>();
    session_->Start();
    THairForm& form = Form();
    Check(form.FTitleCursor && form.FTitleCursor->FImage, "the title did not load");
    // The title pointer's centre on the middle of the start button.
    const TRect button = form.FSignRect[3];
    const TPoint at = form.FSignPos[3];
    session_->Down(TMouseButton::mbLeft, at.X + (button.Right - button.Left) / 2 - form.FTitleCursor->FWidth / 2,
                   at.Y + (button.Bottom - button.Top) / 2 - form.FTitleCursor->FHeight / 2);
    Check(!form.FInTitle && form.FBoardCursor && form.FBoardCursor->FImage && form.FTextureSurface,
          "the start click did not open the board");
    const TPoint first = MovePath(form)[0];
    session_->Move(first.X, first.Y);
    Check(!form.FFreshPage, "the first board move did not draw the pointer");
    Check(session_->Backend().Messages().empty(), "the program reported an error");
}

BoardProgram::~BoardProgram() { session_.reset(); }

std::vector<TPoint> MovePath(const THairForm& form) {
    // Points on an ellipse around the page centre, a few pixels apart as a
    // hand moves a mouse.
    constexpr double kTau = 6.283185307179586;
    const int cx = 450, cy = 330, rx = 250, ry = 150;
    std::vector<TPoint> path;
    for (int step = 0; step < kMovePathLength; ++step) {
        const double angle = kTau * step / kMovePathLength;
        TPoint p{cx + int(rx * std::cos(angle)), cy + int(ry * std::sin(angle))};
        if (p.X < form.FBrkoWidth && p.Y < form.FBrkoHeight) p.Y = form.FBrkoHeight;
        path.push_back(p);
    }
    return path;
}

Palette DisplayPalette(const THairForm& form) {
    Palette palette(SDL_AllocPalette(256));
    Check(palette != nullptr, "SDL_AllocPalette");
    const auto& entries = form.FScreen->FDirectDraw->DisplayPalette();
    SDL_Color colors[256];
    for (int i = 0; i < 256; ++i) colors[i] = {entries[i].peRed, entries[i].peGreen, entries[i].peBlue, 255};
    Check(SDL_SetPaletteColors(palette.get(), colors, 0, 256) == 0, "SDL_SetPaletteColors");
    return palette;
}

Surface Blank8(int width, int height, SDL_Palette* palette) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8));
    Check(s != nullptr, "SDL_CreateRGBSurfaceWithFormat");
    Check(SDL_SetSurfacePalette(s.get(), palette) == 0, "SDL_SetSurfacePalette");
    return s;
}

Surface Copy8(const IDirectDrawSurface& from, SDL_Palette* palette) {
    Surface s = Blank8(from.Width(), from.Height(), palette);
    for (int y = 0; y < from.Height(); ++y)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + std::ptrdiff_t(y) * s->pitch, from.Row(y).data(),
                    std::size_t(from.Width()));
    return s;
}

void KeyWithRle(SDL_Surface* surface, int keyIndex) {
    Check(keyIndex >= 0, "the surface has no key");
    Check(SDL_SetColorKey(surface, SDL_TRUE | SDL_RLEACCEL, Uint32(keyIndex)) == 0, "SDL_SetColorKey");
    // The first blit encodes the runs; do it now, not in the timed loop.
    Surface scratch = Blank8(surface->w, surface->h, surface->format->palette);
    Check(SDL_BlitSurface(surface, nullptr, scratch.get(), nullptr) == 0, "SDL_BlitSurface");
    Check((surface->flags & SDL_RLEACCEL) != 0, "SDL did not encode the runs");
}

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "zentil-bench: %s (%s)\n", what, SDL_GetError());
    std::exit(1);
}

}  // namespace bench
