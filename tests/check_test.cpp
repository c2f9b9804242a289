// zentil-check over the demo content and over small broken boards made from
// it: each breakage gives exactly its one finding, at the right file and line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "fixtures.h"
#include "named_cases.h"
#include "platform/bitmap.h"

namespace {

using ::PrintTo;
namespace fs = std::filesystem;
const fs::path kDemo = fs::path(ZENTIL_BINARY_DIR) / "demo-content";

// An 8-bit picture to change and write back.
struct Indexed {
    int width = 0, height = 0;
    fixtures::Palette table{};
    std::vector<std::uint8_t> pixels;
    std::uint8_t& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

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

void Save(const fs::path& path, Indexed p) {
    fixtures::WriteBmp8(path.string(), p.width, p.height, p.table, [&](int x, int y) { return p.at(x, y); });
}

// Changes one colour in the tables of every board picture, so the pictures
// still agree with their palette.
void RecolourBoard(const fs::path& dir, PALETTEENTRY from, PALETTEENTRY to) {
    for (const char* name : {"brko.bmp", "brki.bmp", "tekstura.bmp", "kurzor2.bmp"}) {
        Indexed p = Load(dir / name);
        for (auto& e : p.table)
            if (e == from) e = to;
        Save(dir / name, p);
    }
}

// A 24-bit BMP of one colour.
void WriteTrueColour(const fs::path& path, int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const std::uint32_t stride = (std::uint32_t(width) * 3 + 3) & ~3u;
    std::vector<std::uint8_t> bytes{'B', 'M'};
    fixtures::Put32(bytes, 54 + stride * std::uint32_t(height));
    fixtures::Put32(bytes, 0);
    fixtures::Put32(bytes, 54);
    fixtures::Put32(bytes, 40);
    fixtures::Put32(bytes, std::uint32_t(width));
    fixtures::Put32(bytes, std::uint32_t(height));
    fixtures::Put16(bytes, 1);
    fixtures::Put16(bytes, 24);
    for (int i = 0; i < 6; ++i) fixtures::Put32(bytes, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) bytes.insert(bytes.end(), {b, g, r});
        bytes.resize(bytes.size() + stride - std::uint32_t(width) * 3, 0);
    }
    fixtures::WriteFile(path.string(), bytes);
}

// zentil.dat as lines of words (lines end in CR LF).
struct LayoutText {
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
        std::istringstream in(lines[std::size_t(line - 1)]);
        std::string word;
        for (int i = 0; i <= n; ++i) in >> word;
        return word;
    }
    int Number(int line, int n) const { return std::stoi(Get(line, n)); }
    LayoutText& Set(int line, int n, const std::string& value) {
        std::istringstream in(lines[std::size_t(line - 1)]);
        std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
        words[std::size_t(n)] = value;
        std::string joined;
        for (const auto& w : words) joined += (joined.empty() ? "" : " ") + w;
        lines[std::size_t(line - 1)] = joined;
        return *this;
    }
    void Write(const std::string& lineEnd = "\r\n") const {
        std::string text;
        for (const auto& l : lines) text += l + lineEnd;
        fixtures::WriteText(path.string(), text);
    }
    fs::path path;
    std::vector<std::string> lines;
};

void CopyDemo(const fs::path& to) {
    for (const auto& entry : fs::directory_iterator(kDemo))
        if (entry.path().extension() == ".bmp" || entry.path().filename() == "zentil.dat")
            fs::copy_file(entry.path(), to / entry.path().filename());
}

TEST(CheckDemo, TheDemoContentChecksClean) {
    const check::Result result = check::CheckFolder(kDemo);
    for (const auto& f : result.findings) ADD_FAILURE() << check::FormatFinding(f);
    EXPECT_EQ(check::ExitStatus(result), 0);
    EXPECT_NE(check::Summary("demo", result).find("clean"), std::string::npos);
}

struct Broken {
    const char* name;
    std::function<void(const fs::path&)> breakIt;
    std::string file;
    int line;
    check::Severity severity;
    std::string says;  // a piece of the finding's text
    int exitStatus;
};

// The demo layout: line 2 is hair 1, line 15 hair 14, lines 16 to 18 the
// sign frames and the start button.
std::vector<Broken> BrokenBoards() {
    using check::Severity;
    return {
        {"NumberThatIsNoNumber", [](const fs::path& d) { LayoutText(d).Set(3, 2, "4.3").Write(); }, "zentil.dat", 3,
         Severity::Error, "shows \"Invalid numeric input.\" at start: \"4.3\" is no number (hair 2, number 3", 2},
        {"LinesEndInLfAlone", [](const fs::path& d) { LayoutText(d).Write("\n"); }, "zentil.dat", 1, Severity::Error,
         "lines end in LF alone", 1},
        {"FileEndsBeforeTheSignLines",
         [](const fs::path& d) {
             LayoutText t(d);
             t.lines.resize(15);
             t.Write();
         },
         "zentil.dat", 0, Severity::Warning, "ends after 196 of the 214 numbers; the rest (from sign frame 1 on)", 1},
        {"HairOnePixelOffThePage",
         [](const fs::path& d) {
             LayoutText t(d);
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
         Severity::Error, "start button: its place (-1, ", 1},
        {"StartButtonTooNarrowToPress", [](const fs::path& d) { LayoutText(d).Set(18, 2, "1").Write(); }, "zentil.dat",
         18, Severity::Error, "never strictly inside the button", 1},
        {"CornerPictureWiderThanThePage",
         [](const fs::path& d) {
             Indexed corner = Load(d / "brko.bmp");
             Save(d / "brko.bmp", {801, 10, corner.table, std::vector<std::uint8_t>(801 * 10, 2)});
         },
         "brko.bmp", 0, Severity::Error, "larger than the 800 x 600 page", 1},
        {"HairWithoutBlack",
         [](const fs::path& d) {
             const LayoutText t(d);
             Indexed sheet = Load(d / "brki.bmp");
             for (int y = 0; y < t.Number(2, 3); ++y)
                 for (int x = 0; x < t.Number(2, 2); ++x) {
                     std::uint8_t& v = sheet.at(t.Number(2, 0) + x, t.Number(2, 1) + y);
                     if (sheet.table[v] == PALETTEENTRY{0, 0, 0, 0}) v = 2;
                 }
             Save(d / "brki.bmp", sheet);
         },
         "zentil.dat", 2, Severity::Error, "hair 1: its first shape has no pure black pixel", 1},
        {"HairUnderTheCornerPicture",
         [](const fs::path& d) { LayoutText(d).Set(2, 10, "180").Set(2, 11, "0").Write(); }, "zentil.dat", 2, Severity::Warning,
         "black pixels lie under the corner picture", 1},
        {"HairsOverlapping",
         [](const fs::path& d) {
             LayoutText t(d);
             t.Set(3, 10, t.Get(2, 10)).Set(3, 11, t.Get(2, 11)).Write();
         },
         "zentil.dat", 3, Severity::Warning, "lie on black pixels of hair 1, which takes those clicks", 1},
        {"BoardPaletteWithoutWhite",
         [](const fs::path& d) { RecolourBoard(d, {255, 255, 255, 0}, {254, 254, 254, 0}); }, "brko.bmp", 0,
         Severity::Warning, "the board palette has no pure white: index", 1},
        {"BoardPaletteWithoutBlack", [](const fs::path& d) { RecolourBoard(d, {0, 0, 0, 0}, {1, 1, 1, 0}); },
         "brko.bmp", 0, Severity::Error, "no pure black (0, 0, 0), so no hair can ever be clicked", 1},
        {"TrueColourSignSheet",
         [](const fs::path& d) {
             const Indexed sheet = Load(d / "napis.bmp");
             WriteTrueColour(d / "napis.bmp", sheet.width, sheet.height, 200, 120, 40);
         },
         "napis.bmp", 0, Severity::Error, "has no colour table (a true-colour picture), so the title palette is all black", 1},
        {"PointerColourTheBoardPaletteLacks",
         [](const fs::path& d) {
             Indexed pointer = Load(d / "kurzor2.bmp");
             const std::uint8_t used = pointer.pixels[pointer.pixels.size() / 2];
             pointer.table[used] = {17, 99, 201, 0};
             Save(d / "kurzor2.bmp", pointer);
         },
         "kurzor2.bmp", 0, Severity::Warning, "colours the board palette (brko.bmp) lacks", 1},
        {"MissingPointerPicture", [](const fs::path& d) { fs::remove(d / "kurzor2.bmp"); }, "kurzor2.bmp", 0,
         Severity::Error, "shows \"Cannot open file kurzor2.bmp.\" at the start click", 2},
        {"MissingLayout", [](const fs::path& d) { fs::remove(d / "zentil.dat"); }, "zentil.dat", 0, Severity::Error,
         "shows \"File not found.\" at start", 2},
        {"LayoutThatIsAFolder",
         [](const fs::path& d) {
             fs::remove(d / "zentil.dat");
             fs::create_directory(d / "zentil.dat");
         },
         "zentil.dat", 0, Severity::Error, "shows \"File access denied.\" at start", 2},
        {"PointerThatIsAPipe",
         [](const fs::path& d) {
             fs::remove(d / "kurzor1.bmp");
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
    CopyDemo(dir.Path());
    c.breakIt(dir.Path());
    const check::Result result = check::CheckFolder(dir.Path());
    ASSERT_EQ(result.findings.size(), 1u) << [&] {
        std::string all;
        for (const auto& f : result.findings) all += check::FormatFinding(f) + "\n";
        return all;
    }();
    const check::Finding& f = result.findings[0];
    EXPECT_EQ(f.file, c.file);
    EXPECT_EQ(f.line, c.line);
    EXPECT_EQ(f.severity, c.severity);
    EXPECT_NE(f.text.find(c.says), std::string::npos) << check::FormatFinding(f);
    EXPECT_EQ(check::ExitStatus(result), c.exitStatus);
}

INSTANTIATE_TEST_SUITE_P(Check, CheckBroken, ::testing::ValuesIn(BrokenBoards()), CaseName());

}  // namespace
