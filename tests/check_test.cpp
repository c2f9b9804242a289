// zentil-check over the demo content and over small broken boards made from
// it: each breakage gives exactly its one finding, at the right file and line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "common/replay_script.h"
#include "fixtures.h"
#include "named_cases.h"
#include "platform/bitmap.h"

namespace {

using ::PrintTo;
namespace fs = std::filesystem;
// The demo content in the build tree. Tests that break a board work on a copy made by CopyDemo;
// this folder itself is only read.
const fs::path kDemo = fs::path(ZENTIL_BINARY_DIR) / "demo-content";

// An 8-bit picture to change and write back.
struct Indexed {
    int width = 0, height = 0;
    // Filled by Load from the picture's colour table. It is value-initialised, so entries the file
    // lacks stay (0, 0, 0, 0).
    fixtures::Palette table{};
    std::vector<std::uint8_t> pixels;
    // Pixels are row-major, one byte each. The sizes are widened to size_t before multiplying, so
    // large pictures do not overflow int.
    std::uint8_t& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Rows are appended in the order IndexRow gives them, so at(x, y) is what IndexRow(y)[x] returned,
// and Save writes them back through the same at().
Indexed Load(const fs::path& path) {
    TBitmap bitmap;
    bitmap.LoadFromFile(path.string());
    Indexed p{bitmap.Width(), bitmap.Height(), {}, {}};
    const auto table = bitmap.ColorTable();
    std::copy(table.begin(), table.end(), p.table.begin());
    for (int y = 0; y < p.height; ++y) {
        const auto row = bitmap.IndexRow(y);
        p.pixels.insert(p.pixels.end(), row.begin(), row.end());
    }
    return p;
}

// The picture is taken by value and read inside the callback, so every pixel is written with the
// whole table that p holds.
void Save(const fs::path& path, Indexed p) {
    fixtures::WriteBmp8(path.string(), p.width, p.height, p.table, [&](int x, int y) { return p.at(x, y); });
}

// Changes one colour in the tables of every board picture, so the pictures
// still agree with their palette.
void RecolourBoard(const fs::path& dir, PALETTEENTRY from, PALETTEENTRY to) {
    // The title pictures napis.bmp and kurzor1.bmp are not touched. Only table entries equal to
    // `from` change; pixel indices stay, so a pixel that showed `from` now shows `to`.
    for (const char* name : {"brko.bmp", "brki.bmp", "tekstura.bmp", "kurzor2.bmp"}) {
        Indexed p = Load(dir / name);
        for (auto& e : p.table)
            if (e == from) e = to;
        Save(dir / name, p);
    }
}

// The index of an exact colour of a picture's table; a test whose picture
// lacks it is set up wrongly.
std::uint8_t IndexOf(const Indexed& p, PALETTEENTRY colour) {
    const auto at = std::find(p.table.begin(), p.table.end(), colour);
    // A missing colour fails the test here, rather than in a later, puzzling finding.
    EXPECT_NE(at, p.table.end()) << "no such colour in the table";
    return std::uint8_t(at - p.table.begin());
}

// The entry of a table nearest to mid grey that is neither black nor white.
std::uint8_t Grey(const Indexed& p) {
    // Scores the squared distance to (128, 128, 128): an entry (120, 120, 120) scores 3 x 64 =
    // 192. The strict < keeps the lowest index on a tie, and if every entry is pure black or
    // white, index 0 comes back.
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = p.table[std::size_t(i)];
        const int d = (e.peRed - 128) * (e.peRed - 128) + (e.peGreen - 128) * (e.peGreen - 128) +
                      (e.peBlue - 128) * (e.peBlue - 128);
        // Only exact greys at 0 or 255 are skipped; near-black entries such as (1, 1, 1) remain
        // candidates.
        const bool blackOrWhite = e.peRed == e.peGreen && e.peGreen == e.peBlue && (e.peRed == 0 || e.peRed == 255);
        if (!blackOrWhite && d < bestDistance) bestDistance = d, best = i;
    }
    return std::uint8_t(best);
}

// Paints every white pixel of a picture in a grey of its own table.
void PaintWhiteGrey(const fs::path& path) {
    Indexed p = Load(path);
    // The table is kept and only pixel indices change, so the picture keeps its white entry but no
    // pixel uses it.
    const std::uint8_t source = IndexOf(p, {255, 255, 255, 0}), target = Grey(p);
    for (std::uint8_t& v : p.pixels)
        if (v == source) v = target;
    Save(path, p);
}

// Writes a picture whose colour table holds its first `entries` colours only.
void SaveWithShortTable(const fs::path& path, const Indexed& p, std::uint32_t entries) {
    // Bmp8 writes a full 256-entry table after the 54 bytes of headers (14 for the file header, 40
    // for the info header), at four bytes per entry.
    std::vector<std::uint8_t> bytes = fixtures::Bmp8(p.width, p.height, p.table, [&](int x, int y) {
        return p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)];
    });
    // Overwrites four bytes, low byte first, as BMP header fields are stored.
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    // With entries = 20, the table ends at byte 134, and bytes 134 up to 1078 (the rest of the 256
    // entries) are removed.
    const std::size_t cut = 54 + 4 * std::size_t(entries);
    bytes.erase(bytes.begin() + std::ptrdiff_t(cut), bytes.begin() + 54 + 4 * 256);
    put32(2, std::uint32_t(bytes.size()));  // the file's size
    put32(10, std::uint32_t(cut));          // where the pixels begin
    put32(46, entries);                     // the colours the table holds
    fixtures::WriteFile(path.string(), bytes);
}

// A 24-bit BMP of one colour.
void WriteTrueColour(const fs::path& path, int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Each row is padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored in 16.
    const std::uint32_t stride = (std::uint32_t(width) * 3 + 3) & ~3u;
    std::vector<std::uint8_t> bytes{'B', 'M'};
    // File header: total size, the reserved word, then the pixel offset, 54, right after the
    // headers, since there is no colour table.
    fixtures::Put32(bytes, 54 + stride * std::uint32_t(height));
    fixtures::Put32(bytes, 0);
    fixtures::Put32(bytes, 54);
    // Info header: its size 40, the width, a positive height, one plane and 24 bits per pixel. The
    // six zero fields are compression, image size, the two resolutions and the two colour counts.
    fixtures::Put32(bytes, 40);
    fixtures::Put32(bytes, std::uint32_t(width));
    fixtures::Put32(bytes, std::uint32_t(height));
    fixtures::Put16(bytes, 1);
    fixtures::Put16(bytes, 24);
    for (int i = 0; i < 6; ++i) fixtures::Put32(bytes, 0);
    for (int y = 0; y < height; ++y) {
        // BMP stores each pixel as blue, green, red; since every pixel is alike, the row order
        // does not matter.
        for (int x = 0; x < width; ++x) bytes.insert(bytes.end(), {b, g, r});
        bytes.resize(bytes.size() + stride - std::uint32_t(width) * 3, 0);
    }
    fixtures::WriteFile(path.string(), bytes);
}

// zentil.dat as lines of words (lines end in CR LF).
struct LayoutText {
    // Splits on CR LF only. A final line without CR LF is kept, and a file ending in CR LF gives
    // no empty last line, since the loop stops at the text's end. A file with LF alone stays one
    // line.
    explicit LayoutText(const fs::path& dir) : path(dir / "zentil.dat") {
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            lines.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 2;
        }
    }
    // Word n (0-based) of line `line` (1-based).
    std::string Get(int line, int n) const {
        // line is 1-based, as in the file, so Get(2, 0) is the first number of hair 1.
        std::istringstream in(lines[std::size_t(line - 1)]);
        std::string word;
        for (int i = 0; i <= n; ++i) in >> word;
        return word;
    }
    // std::stoi throws on a word that is no number, which fails the test that asked for it.
    int Number(int line, int n) const { return std::stoi(Get(line, n)); }
    // The words are rejoined with single spaces, so the line's own spacing is lost, and n must
    // name an existing word. Returns *this so calls chain, as in Set(...).Set(...).Write().
    LayoutText& Set(int line, int n, const std::string& value) {
        std::istringstream in(lines[std::size_t(line - 1)]);
        std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
        words[std::size_t(n)] = value;
        std::string joined;
        for (const auto& w : words) joined += (joined.empty() ? "" : " ") + w;
        lines[std::size_t(line - 1)] = joined;
        return *this;
    }
    // Each data line keeps its numbers only.
    LayoutText& WithoutNotes() {
        for (int line = 2; line <= 18; ++line) {
            std::istringstream in(lines[std::size_t(line - 1)]);
            std::string kept, word;
            for (int n = 0; n < (line <= 15 ? 14 : 6) && in >> word; ++n) kept += (n ? " " : "") + word;
            lines[std::size_t(line - 1)] = kept;
        }
        return *this;
    }
    // Every line, the last included, gets lineEnd, so a read followed by Write keeps the same line
    // count.
    void Write(const std::string& lineEnd = "\r\n") const {
        std::string text;
        for (const auto& l : lines) text += l + lineEnd;
        fixtures::WriteText(path.string(), text);
    }
    fs::path path;
    std::vector<std::string> lines;
};

void CopyDemo(const fs::path& to) {
    // Only the pictures and zentil.dat are copied. copy_file with default options fails on an
    // existing file, so the target must not hold them yet.
    for (const auto& entry : fs::directory_iterator(kDemo))
        if (entry.path().extension() == ".bmp" || entry.path().filename() == "zentil.dat")
            fs::copy_file(entry.path(), to / entry.path().filename());
}

TEST(CheckDemo, TheDemoContentChecksClean) {
    const check::Result result = check::CheckFolder(kDemo);
    // Any finding on the demo is reported with its formatted text before the status checks.
    for (const auto& f : result.findings) ADD_FAILURE() << check::FormatFinding(f);
    EXPECT_EQ(check::ExitStatus(result), 0);
    EXPECT_NE(check::Summary("demo", result).find("clean"), std::string::npos);
}

// The bytes of the demo layout's first `lines` lines, line ends included.
std::size_t DemoBytesUpTo(int lines) {
    const LayoutText t(kDemo);
    std::size_t bytes = 0;
    for (int i = 0; i < lines; ++i) bytes += t.lines[std::size_t(i)].size() + 2;
    return bytes;
}

struct Broken {
    const char* name;
    std::function<void(const fs::path&)> breakIt;
    std::string file;
    // 0 for a finding about a file as a whole, such as a picture or a missing layout.
    int line;
    check::Severity severity;
    std::string says;  // a piece of the finding's text
    // What check::ExitStatus is expected to give for all the findings together.
    int exitStatus;
    std::size_t findings = 1;  // all of them; the one looked at is the first about `file`
};

void RemoveAll(const fs::path& d) {
    // The seven files a board is made of; EmptyFolder removes them all.
    for (std::string_view name : {"zentil.dat", "napis.bmp", "kurzor1.bmp", "brko.bmp", "brki.bmp", "tekstura.bmp", "kurzor2.bmp"})
        fs::remove(d / name);
}

// The demo layout: line 2 is hair 1, line 15 hair 14, lines 16 to 18 the
// sign frames and the start button.
std::vector<Broken> BrokenBoards() {
    using check::Severity;
    // Each case copies the demo, breaks one thing and names the finding it must cause. The
    // expected texts are pieces, matched anywhere in the finding's text.
    return {
        {"NumberThatIsNoNumber", [](const fs::path& d) { LayoutText(d).Set(3, 2, "4.3").Write(); }, "zentil.dat", 3,
         Severity::Error, "shows \"Invalid numeric input.\" at start: \"4.3\" is no number (hair 2, number 3", 2},
        {"LinesEndInLfAlone", [](const fs::path& d) { LayoutText(d).Write("\n"); }, "zentil.dat", 1, Severity::Error,
         "lines end in LF alone", 1},
        {"FileEndsBeforeTheSignLines",
         [](const fs::path& d) {
             LayoutText t(d);
             // Keeps the heading and the 14 hair lines: 14 x 14 = 196 numbers, 18 short of 214,
             // the three lines of 6.
             t.lines.resize(15);
             t.Write();
         },
         "zentil.dat", 15, Severity::Error,
         "ends here at its last byte, byte " + std::to_string(DemoBytesUpTo(15)) +
             ", with 196 of its 214 numbers read: from sign frame 1, number 1 on, every "
         "number reads as 0, so the start button is 0 wide or high and the board can never be opened",
         1},
        {"CtrlZBeforeHair12",
         [](const fs::path& d) {
             LayoutText t(d);
             t.lines[12] = "\x1a" + t.lines[12];
             t.Write();
         },
         "zentil.dat", 13, Severity::Error,
         "ends here at byte " + std::to_string(DemoBytesUpTo(12) + 1) +
             ", a Ctrl-Z (code 26), with 154 of its 214 numbers read: from hair 12, number 1 on, "
         "every number reads as 0, so the start button is 0 wide or high and the board can never be opened",
         1},
        {"FileEndsBeforeTheStartButtonsPlace",
         [](const fs::path& d) {
             LayoutText t(d);
             t.lines[17] = t.Get(18, 0) + " " + t.Get(18, 1) + " " + t.Get(18, 2) + " " + t.Get(18, 3);
             t.lines.resize(18);
             t.Write();
         },
         "zentil.dat", 18, Severity::Error, "with 212 of its 214 numbers read: from start button, number 5 on, every number "
         "reads as 0, so the start button's place reads as 0", 1},
        {"HeadingLineMissing",
         [](const fs::path& d) {
             // Without notes after the numbers, which would be read as numbers here.
             LayoutText t(d);
             t.WithoutNotes().lines.erase(t.lines.begin());
             t.Write();
         },
         "zentil.dat", 1, Severity::Error, "line 1 holds numbers, but the program skips line 1 whole as the heading: "
         "the heading line is missing", 1},
        {"HairOnePixelOffThePage",
         [](const fs::path& d) {
             LayoutText t(d);
             // Words 12 and 13 are hair 1's second place, and words 4 to 7 are its second shape's
             // x, y, width and height. x = 800 - width + 1 puts the shape's right edge at 801, one
             // column past the 800-wide page.
             t.Set(2, 12, std::to_string(800 - t.Number(2, 6) + 1)).Write();
         },
         "zentil.dat", 2, Severity::Error, "hair 1: its second place", 1},
        {"HairShapeOutsideTheSheet",
         [](const fs::path& d) {
             LayoutText t(d);
             t.Set(4, 5, std::to_string(Load(d / "brki.bmp").height - t.Number(4, 7) + 1)).Write();
         },
         "zentil.dat", 4, Severity::Error, "hair 3: its second shape", 1},
        {"SignFrameOutsideTheSheet",
         [](const fs::path& d) {
             LayoutText t(d);
             t.Set(17, 2, std::to_string(Load(d / "napis.bmp").width + 1)).Write();
         },
         "zentil.dat", 17, Severity::Error, "sign frame 2: the cut-out", 1},
        {"StartButtonOffThePage", [](const fs::path& d) { LayoutText(d).Set(18, 4, "-1").Write(); }, "zentil.dat", 18,
         Severity::Error, "partly off the 800 x 600 page, so it is not drawn there; yet a click with the pointer's "
         "centre there still presses it, unseen", 1},
        {"StartButtonOutsideItsSheetStillPressed",
         [](const fs::path& d) { LayoutText(d).Set(18, 1, std::to_string(Load(d / "napis.bmp").height)).Write(); },
         "zentil.dat", 18, Severity::Error,
         "is not inside napis.bmp (600 x 472), so it is never drawn; yet a click with the pointer's centre there still "
         "presses it, unseen",
         1},
        {"HairFirstPlaceOffThePage",
         [](const fs::path& d) {
             LayoutText t(d);
             // Word 11 is the y of hair 1's first place; -1 puts it one row above the page.
             t.Set(2, 11, "-1").Write();
         },
         "zentil.dat", 2, Severity::Error, "so it is not drawn there; yet ", 1},
        {"StartButtonTooNarrowToPress", [](const fs::path& d) { LayoutText(d).Set(18, 2, "1").Write(); }, "zentil.dat",
         18, Severity::Error, "never strictly inside the button", 1},
        {"CornerPictureWiderThanThePage",
         [](const fs::path& d) {
             Indexed corner = Load(d / "brko.bmp");
             // 801 x 10 pixels, all index 2: one column wider than the page, with brko.bmp's own
             // table.
             Save(d / "brko.bmp", {801, 10, corner.table, std::vector<std::uint8_t>(801 * 10, 2)});
         },
         "brko.bmp", 0, Severity::Error, "larger than the 800 x 600 page", 1},
        {"HairWithoutBlack",
         [](const fs::path& d) {
             const LayoutText t(d);
             Indexed sheet = Load(d / "brki.bmp");
             // Words 0 to 3 are hair 1's first shape on the sheet (x, y, width, height). Each pure
             // black pixel inside it becomes index 2, leaving none of the black a click needs.
             for (int y = 0; y < t.Number(2, 3); ++y)
                 for (int x = 0; x < t.Number(2, 2); ++x) {
                     std::uint8_t& v = sheet.at(t.Number(2, 0) + x, t.Number(2, 1) + y);
                     if (sheet.table[v] == PALETTEENTRY{0, 0, 0, 0}) v = 2;
                 }
             Save(d / "brki.bmp", sheet);
         },
         "zentil.dat", 2, Severity::Error, "hair 1: its first shape has no pure black pixel", 1},
        {"HairFirstShapeOnTheCornerPicture",
         [](const fs::path& d) { LayoutText(d).Set(2, 10, "180").Set(2, 11, "0").Write(); }, "zentil.dat", 2, Severity::Warning,
         "black pixels lie on the corner picture, drawn over it, where the pointer cannot go", 1},
        {"SecondShapeOverTheCornerPicture",
         [](const fs::path& d) { LayoutText(d).Set(2, 12, "10").Set(2, 13, "10").Write(); }, "zentil.dat", 2,
         Severity::Warning, "hair 1: its second place (10, 10) puts its second shape over the corner picture", 1},
        {"ToggledCopyOverTheCornerPicture",
         [](const fs::path& d) { LayoutText(d).Set(3, 8, "0").Set(3, 9, "5").Write(); }, "zentil.dat", 3,
         Severity::Warning, "are drawn over it while the hair is toggled", 1},
        {"HairsOverlapping",
         [](const fs::path& d) {
             LayoutText t(d);
             // Hair 2's first place becomes hair 1's, so their first shapes overlap on the page.
             t.Set(3, 10, t.Get(2, 10)).Set(3, 11, t.Get(2, 11)).Write();
         },
         "zentil.dat", 3, Severity::Warning, "lie on black pixels of hair 1, which takes those clicks", 1},
        {"BoardPaletteWithoutWhite",
         [](const fs::path& d) { RecolourBoard(d, {255, 255, 255, 0}, {254, 254, 254, 0}); }, "brko.bmp", 0,
         Severity::Warning, "the board palette has no pure white: index", 1},
        {"BoardPaletteWithoutWhiteWhileThePicturesHaveIt",
         [](const fs::path& d) {
             // Only brko.bmp's table loses white, and the finding is still about brko.bmp, the
             // picture the other texts name as the board palette.
             Indexed corner = Load(d / "brko.bmp");
             for (auto& e : corner.table)
                 if (e == PALETTEENTRY{255, 255, 255, 0}) e = {254, 254, 254, 0};
             Save(d / "brko.bmp", corner);
         },
         "brko.bmp", 0, Severity::Warning, "the board palette has no pure white: index", 1},
        {"BoardPointerWithoutWhite",
         [](const fs::path& d) { PaintWhiteGrey(d / "kurzor2.bmp"); },
         "kurzor2.bmp", 0, Severity::Warning,
         "no pixel is see-through: none is the board palette's white, so the pointer is drawn as an opaque 48 x 48 box", 1},
        {"TitlePointerWithoutWhite",
         [](const fs::path& d) { PaintWhiteGrey(d / "kurzor1.bmp"); },
         "kurzor1.bmp", 0, Severity::Warning, "none is the title palette's white, so the pointer is drawn as an opaque", 1},
        {"HairSheetWithoutWhite",
         [](const fs::path& d) { PaintWhiteGrey(d / "brki.bmp"); },
         "brki.bmp", 0, Severity::Warning, "every hair shape is drawn as an opaque box", 1},
        {"HairShapeWithoutWhite",
         [](const fs::path& d) {
             const LayoutText t(d);
             Indexed sheet = Load(d / "brki.bmp");
             // The grey comes from the sheet's own table, so the only change is the loss of white
             // in hair 1's second shape, words 4 to 7.
             const std::uint8_t grey = Grey(sheet);
             for (int y = 0; y < t.Number(2, 7); ++y)
                 for (int x = 0; x < t.Number(2, 6); ++x) {
                     std::uint8_t& v = sheet.at(t.Number(2, 4) + x, t.Number(2, 5) + y);
                     if (sheet.table[v] == PALETTEENTRY{255, 255, 255, 0}) v = grey;
                 }
             Save(d / "brki.bmp", sheet);
         },
         "zentil.dat", 2, Severity::Warning, "hair 1: its second shape has no see-through white, so it is drawn as an opaque", 1},
        {"BoardPaletteWithoutBlack", [](const fs::path& d) { RecolourBoard(d, {0, 0, 0, 0}, {1, 1, 1, 0}); },
         "brko.bmp", 0, Severity::Error, "no pure black (0, 0, 0), so no hair can ever be clicked", 1},
        {"TrueColourSignSheet",
         [](const fs::path& d) {
             const Indexed sheet = Load(d / "napis.bmp");
             // Same size as before, but 24-bit, so the file has no colour table.
             WriteTrueColour(d / "napis.bmp", sheet.width, sheet.height, 200, 120, 40);
         },
         "napis.bmp", 0, Severity::Error, "has no colour table (a true-colour picture), so the title palette is all black", 1},
        {"PointerColourTheBoardPaletteLacks",
         [](const fs::path& d) {
             Indexed pointer = Load(d / "kurzor2.bmp");
             // A colour of the pointer's own, not its see-through white.
             const std::uint8_t used = *std::find_if(pointer.pixels.begin(), pointer.pixels.end(), [&](std::uint8_t v) {
                 return !(pointer.table[v] == PALETTEENTRY{255, 255, 255, 0});
             });
             // Changing that entry recolours every pixel using this index.
             pointer.table[used] = {17, 99, 201, 0};
             Save(d / "kurzor2.bmp", pointer);
         },
         "kurzor2.bmp", 0, Severity::Warning, "colours the board palette (brko.bmp) lacks", 1},
        {"MissingPointerPicture", [](const fs::path& d) { fs::remove(d / "kurzor2.bmp"); }, "kurzor2.bmp", 0,
         Severity::Error,
         "shows \"Cannot open file kurzor2.bmp.\" at the start click; the board is not drawn until the first click "
         "on a hair, and the board pointer never is",
         2},
        {"MissingHairSheet", [](const fs::path& d) { fs::remove(d / "brki.bmp"); }, "brki.bmp", 0, Severity::Error,
         "at the start click; the board is not drawn, and without the hair sheet no click toggles a hair, so it never is",
         2},
        {"EmptyFolder", RemoveAll, "", 0, Severity::Error,
         "the folder holds none of the board's seven files (zentil.dat and six pictures): zentil started here with no "
         "FOLDER plays the demo board installed with it instead; named as its FOLDER, it shows \"Cannot open file "
         "napis.bmp.\" at start",
         2},
        {"TwoBrokenTitlePictures",
         [](const fs::path& d) {
             fs::remove(d / "napis.bmp");
             // A two-byte file holding only the BMP signature. With napis.bmp gone too, there are
             // two findings, and the one checked is about kurzor1.bmp.
             fixtures::WriteText((d / "kurzor1.bmp").string(), "BM");
         },
         "kurzor1.bmp", 0, Severity::Error,
         "the program would show \"Stream read error.\" at start, once napis.bmp, which fails before it, is mended", 2,
         2},
        {"BrokenTitlePictureAndLayout",
         [](const fs::path& d) {
             fs::remove(d / "kurzor1.bmp");
             // Both files are missing. Of the two findings, the one about zentil.dat names what it
             // would show once kurzor1.bmp is there.
             fs::remove(d / "zentil.dat");
         },
         "zentil.dat", 0, Severity::Error,
         "the program would show \"File not found.\" at start, once kurzor1.bmp, which fails before it, is mended", 2,
         2},
        {"TwoBrokenBoardPictures",
         [](const fs::path& d) {
             fs::remove(d / "tekstura.bmp");
             fs::remove(d / "kurzor2.bmp");
         },
         "kurzor2.bmp", 0, Severity::Error,
         "the program would show \"Cannot open file kurzor2.bmp.\" at the start click, once tekstura.bmp, which fails "
         "before it, is mended",
         2, 2},
        {"PictureNamedInOtherCase",
         [](const fs::path& d) { fs::rename(d / "tekstura.bmp", d / "Tekstura.bmp"); }, "tekstura.bmp", 0,
         Severity::Error,
         "(the folder holds Tekstura.bmp, whose name differs only in letter case: the program opens tekstura.bmp "
         "exactly as written here)",
         2},
        {"LayoutNamedInOtherCase",
         [](const fs::path& d) { fs::rename(d / "zentil.dat", d / "ZENTIL.DAT"); }, "zentil.dat", 0, Severity::Error,
         "shows \"File not found.\" at start; no hair and no sign is read (the folder holds ZENTIL.DAT, whose name "
         "differs only in letter case",
         2},
        {"HairSheetTableTooShort",
         [](const fs::path& d) {
             // Hair 1's black strokes drawn with the first index past the
             // table, which reads as black all the same.
             const LayoutText t(d);
             Indexed sheet = Load(d / "brki.bmp");
             // One past the highest index any pixel uses; the table written keeps exactly that
             // many entries, so index `past` is the first outside it. A highest index of 40 gives
             // past = 41 and a 41-entry table.
             const std::uint8_t past = std::uint8_t(*std::max_element(sheet.pixels.begin(), sheet.pixels.end()) + 1);
             for (int y = 0; y < t.Number(2, 3); ++y)
                 for (int x = 0; x < t.Number(2, 2); ++x) {
                     std::uint8_t& v = sheet.at(t.Number(2, 0) + x, t.Number(2, 1) + y);
                     if (sheet.table[v] == PALETTEENTRY{0, 0, 0, 0}) v = past;
                 }
             SaveWithShortTable(d / "brki.bmp", sheet, past);
         },
         "brki.bmp", 0, Severity::Error,
         "entries; those pixels show black, and black is what a click toggles: in a hair's first shape they are "
         "clickable",
         1},
        {"SecondShapeOverAnotherHairsStroke",
         [](const fs::path& d) {
             LayoutText t(d);
             // Hair 2's second place is set to hair 1's first place, 80 rows lower, so the second
             // shape lies over part of hair 1's first shape; CheckCover counts those pixels.
             t.Set(3, 12, t.Get(2, 10)).Set(3, 13, std::to_string(t.Number(2, 11) + 80)).Write();
         },
         "zentil.dat", 3, Severity::Warning,
         "clickable black pixels of hair 1, which hide under it yet still toggle hair 1 when clicked", 1},
        {"PictureLeftAsItsPng",
         [](const fs::path& d) {
             fs::remove(d / "tekstura.bmp");
             // A file whose bytes are text, not a picture; only its name is used by this case.
             fixtures::WriteText((d / "tekstura.png").string(), "drawn, not packed");
         },
         "tekstura.bmp", 0, Severity::Error,
         "shows \"Cannot open file tekstura.bmp.\" at the start click; the board is not drawn until the first click "
         "on a hair, which draws it without its texture, and the board pointer never is (the folder holds "
         "tekstura.png: zentil-pack makes the board's pictures of it",
         2},
        {"MissingLayout", [](const fs::path& d) { fs::remove(d / "zentil.dat"); }, "zentil.dat", 0, Severity::Error,
         "shows \"File not found.\" at start", 2},
        {"LayoutThatIsAFolder",
         [](const fs::path& d) {
             fs::remove(d / "zentil.dat");
             // A folder in place of the layout file.
             fs::create_directory(d / "zentil.dat");
         },
         "zentil.dat", 0, Severity::Error, "shows \"File access denied.\" at start", 2},
        {"PointerThatIsAPipe",
         [](const fs::path& d) {
             fs::remove(d / "kurzor1.bmp");
             // A named pipe in place of the picture. ASSERT_EQ returns from the lambda only, but
             // still marks the test failed.
             ASSERT_EQ(::mkfifo((d / "kurzor1.bmp").c_str(), 0600), 0);
         },
         "kurzor1.bmp", 0, Severity::Error, "shows \"Cannot open file kurzor1.bmp.\" at start", 2},
        {"SignSheetThatIsNoBmp", [](const fs::path& d) { fixtures::WriteText((d / "napis.bmp").string(), "GIF89a" + std::string(200, '\0')); },
         "napis.bmp", 0, Severity::Error, "shows \"Bitmap image is not valid.\" at start", 2},
    };
}

class CheckBroken : public ::testing::TestWithParam<Broken> {};

TEST_P(CheckBroken, GivesExactlyItsFinding) {
    const Broken& c = GetParam();
    fixtures::TempDir dir;
    // Each case works on its own copy in a fresh temporary folder.
    CopyDemo(dir.Path());
    c.breakIt(dir.Path());
    const check::Result result = check::CheckFolder(dir.Path());
    // On a wrong count, every finding is printed, one per line, to show what the breakage caused.
    ASSERT_EQ(result.findings.size(), c.findings) << [&] {
        std::string all;
        for (const auto& f : result.findings) all += check::FormatFinding(f) + "\n";
        return all;
    }();
    // The first finding about the case's file is the one checked; in two-finding cases, the other
    // one is about the file that fails earlier.
    const auto about = std::find_if(result.findings.begin(), result.findings.end(),
                                    [&](const check::Finding& f) { return f.file == c.file; });
    ASSERT_NE(about, result.findings.end()) << "no finding about " << c.file;
    const check::Finding& f = *about;
    EXPECT_EQ(f.line, c.line);
    EXPECT_EQ(f.severity, c.severity);
    EXPECT_NE(f.text.find(c.says), std::string::npos) << check::FormatFinding(f);
    // ExitStatus looks at all the findings, not only the one checked.
    EXPECT_EQ(check::ExitStatus(result), c.exitStatus);
}

INSTANTIATE_TEST_SUITE_P(Check, CheckBroken, ::testing::ValuesIn(BrokenBoards()), CaseName());

// The count of hidden click pixels is the program's own: on the board as it
// drew it, hair 1's black pixels that no longer show black once hair 2's
// second shape lies over them.
TEST(CheckCover, CountsThePixelsTheBoardNoLongerShowsBlack) {
    fixtures::TempDir dir;
    CopyDemo(dir.Path());
    // The demo's board as the check drew it before the change, so pixels that were already not
    // black stay out of the count.
    const check::Result before = check::CheckFolder(dir.Path());
    LayoutText t(dir.Path());
    t.Set(3, 12, t.Get(2, 10)).Set(3, 13, std::to_string(t.Number(2, 11) + 80)).Write();
    const check::Result after = check::CheckFolder(dir.Path());
    ASSERT_EQ(after.findings.size(), 1u);

    // Hair 1's black pixels on the page, from the sheet and the layout.
    TBitmap sheet;
    sheet.LoadFromFile((dir.Path() / "brki.bmp").string());
    // hairs is read from index 1, like the layout's hair numbers, so [1] is hair 1.
    const THairItem& hair = after.hairs[1];
    auto hidden = [&](const check::Page& page) {
        long long count = 0;
        // ShapeA is half-open: Right and Bottom are one past its last column and row.
        for (int y = hair.ShapeA.Top; y < hair.ShapeA.Bottom; ++y)
            for (int x = hair.ShapeA.Left; x < hair.ShapeA.Right; ++x) {
                if (sheet.PixelColor(x, y) != RGB(0, 0, 0)) continue;
                // A sheet pixel lands on the page at PosA plus its offset inside ShapeA: with Left
                // 10, x 13 and PosA.X 200, px is 203.
                const int px = hair.PosA.X + x - hair.ShapeA.Left, py = hair.PosA.Y + y - hair.ShapeA.Top;
                const PALETTEENTRY& e = page.palette[page.pixels[std::size_t(py) * check::kPageWidth + std::size_t(px)]];
                // A pixel counts when the page shows any colour other than (0, 0, 0) there; the
                // entry's flags byte is ignored.
                count += e.peRed || e.peGreen || e.peBlue;
            }
        return count;
    };
    // Subtracting the count from before the change leaves only the pixels that hair 2's second
    // shape covers.
    const long long newlyHidden = hidden(after.board) - hidden(before.board);
    ASSERT_GT(newlyHidden, 0);
    EXPECT_NE(after.findings[0].text.find("puts its second shape over " + std::to_string(newlyHidden) + " of the "),
              std::string::npos)
        << after.findings[0].text;
}

// --- the clicks a player makes: zentil-check --script and --points ---

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

struct Clickable {
    const char* name;
    std::function<void(const fs::path&)> breakIt;
    int unclickable;  // the hair no click can toggle, 0 for none
};

class CheckScript : public ::testing::TestWithParam<Clickable> {};

// The script zentil-check writes, played by zentil-replay, opens the board
// and toggles every hair a click can toggle, and nothing else; --points
// names the same points.
TEST_P(CheckScript, PlayedItTogglesEveryHair) {
    const Clickable& c = GetParam();
    fixtures::TempDir dir;
    // The board goes in a subfolder, so the script written to dir stays out of the folder the
    // replay reads.
    const fs::path board = dir.Path() / "board";
    fs::create_directory(board);
    CopyDemo(board);
    c.breakIt(board);
    const fs::path build = ZENTIL_BINARY_DIR;
    // Asks for the state just before the script ends the program.
    const fixtures::Ran check = fixtures::RunCommand(Quoted(build / "zentil-check") + " --points --script " +
                                                     Quoted(dir.Path() / "script") + " --then state " + Quoted(board) +
                                                     " 2>&1");
    // zentil-check is expected to exit 1 when a hair cannot be clicked and 0 otherwise; its
    // output, stderr included, is shown on failure.
    ASSERT_EQ(check.status, c.unclickable ? 1 : 0) << check.out;

    std::ifstream in(dir.Path() / "script");
    std::string line, moves;
    std::vector<std::string> lines;
    // Every line must read without error. The Down steps' coordinates, in order, are what --points
    // must list as clicked.
    while (std::getline(in, line)) {
        const script::Line read = script::ReadLine(line);
        EXPECT_EQ(read.error, "") << line;
        if (read.step && read.step->command == script::Command::Down)
            moves += std::to_string(read.step->at.X) + " " + std::to_string(read.step->at.Y) + "\n";
        lines.push_back(line);
    }
    // The state, then the line that says where lines to add go, then the end.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "state");
    EXPECT_NE(lines[lines.size() - 2].find("go before this one"), std::string::npos) << lines[lines.size() - 2];
    EXPECT_EQ(lines.back(), "key esc");
    // zentil-replay is given the board folder with -C and plays the script written above.
    const fixtures::Ran play = fixtures::RunCommand(Quoted(build / "zentil-replay") + " -C " + Quoted(board) + " " +
                                                    Quoted(dir.Path() / "script") + " 2>&1");
    ASSERT_EQ(play.status, 0) << play.out;
    EXPECT_NE(play.out.find("\"FInTitle\":false"), std::string::npos) << "the board is open";
    std::string toggles;
    // Each "Toggled": key, 10 characters long, is followed by true or false. The values, in output
    // order, become T or -.
    for (std::size_t at = 0; (at = play.out.find("\"Toggled\":", at)) != std::string::npos; ++at)
        toggles += play.out.compare(at + 10, 4, "true") == 0 ? 'T' : '-';
    std::string expected(14, 'T');
    // Hair n is character n - 1.
    if (c.unclickable) expected[std::size_t(c.unclickable - 1)] = '-';
    EXPECT_EQ(toggles, expected);
    EXPECT_NE(play.out.find("ended"), std::string::npos) << "Esc ends the program";
    EXPECT_EQ(play.out.find("zentil-replay:"), std::string::npos) << "nothing follows the end";

    // --points: the start, then each hair's point, those the script clicks.
    std::istringstream points(check.out);
    std::string clicked;
    // The first 15 lines of --points: one start line, then hairs 1 to 14, each followed by x y or
    // by none.
    for (int i = 0; i <= 14 && std::getline(points, line); ++i) {
        std::istringstream words(line);
        std::string what, x, y;
        words >> what;
        // A hair line carries its number before the point; the start line does not.
        if (what == "hair") words >> x;
        EXPECT_EQ(what, i == 0 ? "start" : "hair") << line;
        if (i > 0) {
            EXPECT_EQ(x, std::to_string(i)) << line;
        }
        words >> x >> y;
        if (x != "none") {
            clicked += x + " " + y + "\n";
        } else {
            // Only the unclickable hair may have no point.
            EXPECT_EQ(i, c.unclickable) << line;
        }
    }
    // The points listed must match the script's Down steps one for one, in order.
    EXPECT_EQ(clicked, moves);
}

// --then adds commands of the replay script, in order, before the Esc; a
// line that is none is a mistake on the command line, and nothing is written.
TEST(CheckScriptThen, AddsItsLinesBeforeTheEndOrRefusesThem) {
    fixtures::TempDir dir;
    const std::string check = Quoted(fs::path(ZENTIL_BINARY_DIR) / "zentil-check");
    // The third --then escapes its space with a backslash, so the shell passes "wait 40" as one
    // argument, as the quotes do for the other two.
    const fixtures::Ran ran = fixtures::RunCommand(check + " --script " + Quoted(dir.Path() / "s") +
                                                   " --then 'shot ../board one.png' --then 'key F shift' --then wait\\ 40 " +
                                                   Quoted(kDemo) + " 2>&1");
    EXPECT_EQ(ran.status, 0) << ran.out;
    std::ifstream in(dir.Path() / "s");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The added lines come in the given order, right before the commented line that says where
    // added lines go.
    EXPECT_NE(text.find("shot ../board one.png\nkey F shift\nwait 40\n# "), std::string::npos) << text;

    struct Bad {
        std::string options, says;
    };
    const Bad bad[] = {
        {"--script " + Quoted(dir.Path() / "t") + " --then jump", "'--then jump': unknown command 'jump'"},
        {"--script " + Quoted(dir.Path() / "t") + " --then 'move 1'", "'--then move 1': usage: move X Y"},
        {"--script " + Quoted(dir.Path() / "t") + " --then '# note'", "'--then # note': not a command of the replay script"},
        {"--then state", "'--then' adds to a script: give '--script' too"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.options);
        const fixtures::Ran r = fixtures::RunCommand(check + " " + b.options + " " + Quoted(kDemo) + " 2>&1");
        EXPECT_EQ(r.status, 2);
        // rfind at position 0 matches only at the very start, so the output must begin with the
        // message.
        EXPECT_EQ(r.out.rfind("zentil-check: " + b.says + "\n", 0), 0u) << r.out;
        // A refused --then must leave no script file behind.
        EXPECT_FALSE(fs::exists(dir.Path() / "t"));
    }
}

// The demo, where every hair is clickable, and a board where hair 5 is not.
INSTANTIATE_TEST_SUITE_P(Check, CheckScript,
                         ::testing::Values(Clickable{"Demo", [](const fs::path&) {}, 0},
                                           Clickable{"HairFiveHiddenUnderHairOne",
                                                     [](const fs::path& d) {
                                                         LayoutText t(d);
                                                         t.Set(6, 0, t.Get(2, 0)).Set(6, 1, t.Get(2, 1));
                                                         t.Set(6, 2, t.Get(2, 2)).Set(6, 3, t.Get(2, 3));
                                                         t.Set(6, 10, t.Get(2, 10)).Set(6, 11, t.Get(2, 11)).Write();
                                                     },
                                                     5}),
                         CaseName());

}  // namespace
