// Checks the demo content that zentil-make-demo writes against what the
// program relies on when it loads and draws it: the BMP form, the two
// palette groups, the layout's line ends and geometry, clickable hairs, a
// reachable start button, and output that is the same on every run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kPageWidth = 800, kPageHeight = 600;
const char* const kPictures[] = {"napis.bmp", "kurzor1.bmp", "brko.bmp", "brki.bmp", "tekstura.bmp", "kurzor2.bmp"};
const char* const kAllFiles[] = {"napis.bmp", "kurzor1.bmp", "brko.bmp", "brki.bmp", "tekstura.bmp", "kurzor2.bmp", "zentil.dat"};

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<std::uint8_t, 3>;
constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

// Reads the whole file as bytes. A missing or unreadable file gives an empty vector, not an error;
// ParseBmp then refuses it by size, ParseLayout finds fewer than 18 lines, and the other tests
// check the size or that it is not empty.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Little-endian reads, the byte order the BMP and icon headers use: bytes {0x34, 0x12} give
// 0x1234. The vector is indexed without checks, so 2 (or 4) bytes must lie in range at `at`.
std::uint32_t U16(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t U32(const Bytes& b, std::size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

// After ParseBmp, `table` maps an index to its colour, and `pixels` holds `width` bytes a row, row
// after row. ColourAt does no bounds check, so x and y must lie inside the picture.
struct Bmp {
    int width = 0, height = 0;
    std::array<Rgb, 256> table{};
    std::vector<std::uint8_t> pixels;  // top row first
    Rgb ColourAt(int x, int y) const { return table[pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]]; }
};

// Reads the file as an 8-bit, uncompressed, bottom-up BMP with a 40-byte
// info header and a 256-entry colour table, and says what is wrong if not.
testing::AssertionResult ParseBmp(const Bytes& b, Bmp& out) {
    // Pixels must start right after a 14-byte file header, a 40-byte info header and 256 four-byte
    // table entries: 14 + 40 + 1024 = 1078. Any other header or table size is refused.
    constexpr std::uint32_t kBits = 14 + 40 + 256 * 4;
    if (b.size() < kBits) return testing::AssertionFailure() << "only " << b.size() << " bytes";
    if (b[0] != 'B' || b[1] != 'M') return testing::AssertionFailure() << "no BM signature";
    if (U32(b, 2) != b.size()) return testing::AssertionFailure() << "size field " << U32(b, 2) << " for " << b.size() << " bytes";
    if (U32(b, 10) != kBits) return testing::AssertionFailure() << "pixels at " << U32(b, 10);
    if (U32(b, 14) != 40) return testing::AssertionFailure() << "info header of " << U32(b, 14) << " bytes";
    // Read as signed, so a negative height (a top-down file) fails the next check, and rows are
    // always taken bottom-up.
    const auto width = std::int32_t(U32(b, 18)), height = std::int32_t(U32(b, 22));
    if (width <= 0 || height <= 0) return testing::AssertionFailure() << "size " << width << " x " << height;
    // Offset 26 holds the plane count, which must be 1; offset 28 holds the bits a pixel, which
    // must be 8.
    if (U16(b, 26) != 1 || U16(b, 28) != 8) return testing::AssertionFailure() << U16(b, 28) << " bits a pixel";
    if (U32(b, 30) != 0) return testing::AssertionFailure() << "compression " << U32(b, 30);
    // A count of 0 and a count of 256 both mean the full table.
    if (U32(b, 46) != 0 && U32(b, 46) != 256) return testing::AssertionFailure() << U32(b, 46) << " colours used";
    // Rows are padded to a multiple of 4 bytes: width 5 gives stride 8, width 8 stays 8.
    const std::size_t stride = (std::size_t(width) + 3) & ~std::size_t(3);
    // The file must end exactly after the last row, with no trailing bytes.
    if (b.size() != kBits + stride * std::size_t(height))
        return testing::AssertionFailure() << b.size() << " bytes for rows of " << stride << " bytes";
    out.width = width;
    out.height = height;
    // Each table entry is stored blue, green, red, reserved; it is reordered here to red, green,
    // blue.
    for (std::size_t i = 0; i < 256; ++i) out.table[i] = {b[54 + 4 * i + 2], b[54 + 4 * i + 1], b[54 + 4 * i]};
    out.pixels.clear();
    for (int y = 0; y < height; ++y) {
        // Picture row y comes from stored row height - 1 - y. With height 3, row 0 starts at 1078
        // + 2 * stride. Only `width` bytes are taken, so the padding is dropped.
        const auto row = b.begin() + std::ptrdiff_t(kBits + stride * std::size_t(height - 1 - y));
        out.pixels.insert(out.pixels.end(), row, row + width);
    }
    return testing::AssertionSuccess();
}

// Sizes rather than right and bottom edges, as the layout file gives them.
struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};
struct Point {
    int x = 0, y = 0;
};
// Two shapes cut from the sheet and three page positions. The tests draw shapeA at `toggled` and
// at `a`, and shapeB at `b`.
struct Hair {
    Rect shapeA, shapeB;
    Point toggled, a, b;
};
// `signs` and `signAt` run in parallel: signAt[k] is where signs[k] is drawn on the page.
struct Layout {
    std::vector<Hair> hairs;
    std::vector<Rect> signs;
    std::vector<Point> signAt;
};

// The layout as the program reads it: a heading line, 14 hair lines of 14
// numbers and 3 sign lines of 6, each line ended by CR LF (a lone LF ends
// no line), words after the numbers ignored.
testing::AssertionResult ParseLayout(const std::string& text, Layout& out) {
    if (text.find('\x1a') != std::string::npos) return testing::AssertionFailure() << "holds an end-of-file byte";
    // Every LF must follow a CR and every CR must precede an LF, so only CR LF pairs survive. For
    // "a\r\nb\n", the check fails at byte 4.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return testing::AssertionFailure() << "lone LF at byte " << i;
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return testing::AssertionFailure() << "lone CR at byte " << i;
    }
    std::vector<std::string> lines;
    // The text must end with CR LF, or the last line is refused. Empty lines still count as lines.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) return testing::AssertionFailure() << "last line has no CR LF";
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    // A heading, 14 hair lines and 3 sign lines make 18. Lines after these are allowed and never
    // read.
    if (lines.size() < 18) return testing::AssertionFailure() << lines.size() << " lines";
    // Takes the first `count` words of a line. Each must parse whole as an int, so "12px" fails
    // because from_chars stops early. A line with too few words returns false.
    const auto numbers = [&](std::size_t line, std::size_t count, std::vector<int>& values) {
        std::istringstream words(lines[line]);
        std::string word;
        values.clear();
        while (values.size() < count && words >> word) {
            int v = 0;
            const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), v);
            if (error != std::errc() || end != word.data() + word.size()) return false;
            values.push_back(v);
        }
        return values.size() == count;
    };
    std::vector<int> v;
    for (std::size_t line = 1; line <= 14; ++line) {
        if (!numbers(line, 14, v)) return testing::AssertionFailure() << "line " << line + 1 << " lacks 14 numbers: " << lines[line];
        // The order is shapeA's left, top, width, height; shapeB's four; then x, y for toggled, a
        // and b.
        out.hairs.push_back({{v[0], v[1], v[2], v[3]}, {v[4], v[5], v[6], v[7]}, {v[8], v[9]}, {v[10], v[11]}, {v[12], v[13]}});
    }
    for (std::size_t line = 15; line <= 17; ++line) {
        if (!numbers(line, 6, v)) return testing::AssertionFailure() << "line " << line + 1 << " lacks 6 numbers: " << lines[line];
        out.signs.push_back({v[0], v[1], v[2], v[3]});
        out.signAt.push_back({v[4], v[5]});
    }
    return testing::AssertionSuccess();
}

// The right and bottom edges may reach the page edge. At page width 800, left 790 with width 10
// fits; left 791 does not.
bool Inside(Rect r, int width, int height) {
    return r.width > 0 && r.height > 0 && r.left >= 0 && r.top >= 0 && r.left + r.width <= width && r.top + r.height <= height;
}
// Half-open rectangles, so touching edges do not overlap: {0,0,10,10} and {10,0,5,5} fail on 10 <
// 10.
bool Overlaps(Rect a, Rect b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}
// Keeps only the shape's size; its place on the sheet is replaced by p.
Rect At(Rect shape, Point p) { return {p.x, p.y, shape.width, shape.height}; }

// Both paths are quoted for the shell. Only an exit status of 0 counts as success.
bool RunGenerator(const fs::path& dir) {
    const std::string command = std::string("\"") + ZENTIL_BINARY_DIR + "/zentil-make-demo\" \"" + dir.string() + "\"";
    return std::system(command.c_str()) == 0;
}

// The generator runs once per suite into "first" under a temp directory named by process id. SetUp
// fails every test if that run failed, so no test reads missing files. The directory is removed
// before the run, clearing any leftover from a process with the same id.
class DemoContentTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("zentil-demo-content-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ran_ = RunGenerator(dir_ / "first");
    }
    // This also removes the "second" directory that the repeat-run test writes.
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    void SetUp() override { ASSERT_TRUE(ran_) << "zentil-make-demo failed"; }

    static fs::path File(const std::string& name) { return dir_ / "first" / name; }
    // On a bad file, the failure is recorded and a default Bmp is returned, with zero size and no
    // pixels.
    static Bmp Picture(const std::string& name) {
        Bmp bmp;
        EXPECT_TRUE(ParseBmp(ReadAll(File(name)), bmp)) << name;
        return bmp;
    }
    static Layout ReadLayout() {
        const Bytes bytes = ReadAll(File("zentil.dat"));
        Layout layout;
        EXPECT_TRUE(ParseLayout(std::string(bytes.begin(), bytes.end()), layout));
        return layout;
    }

    // Inline statics are shared by every test of the suite without a separate definition.
    static inline fs::path dir_;
    static inline bool ran_ = false;
};

// ASSERT stops at the first bad picture. Otherwise the comparisons below would default-construct
// missing entries through bmps[name].
TEST_F(DemoContentTest, PicturesAreEightBitBmpsSharingOnePaletteAGroupWithBlackFirstAndOneWhite) {
    std::map<std::string, Bmp> bmps;
    for (const char* name : kPictures) {
        Bmp bmp;
        ASSERT_TRUE(ParseBmp(ReadAll(File(name)), bmp)) << name;
        bmps[name] = bmp;
    }
    // Whole 256-entry tables are compared, including entries no pixel uses.
    EXPECT_EQ(bmps["kurzor1.bmp"].table, bmps["napis.bmp"].table) << "the title pointer must be drawn in the title palette";
    for (const char* name : {"brki.bmp", "tekstura.bmp", "kurzor2.bmp"})
        EXPECT_EQ(bmps[name].table, bmps["brko.bmp"].table) << name << " must be drawn in the board palette";
    for (const char* name : {"napis.bmp", "brko.bmp"}) {
        const auto& table = bmps[name].table;
        EXPECT_EQ(table[0], kBlack) << name << ": the pages are cleared to index 0";
        EXPECT_EQ(std::count(table.begin(), table.end(), kWhite), 1) << name;
    }
}

// Only the one-pixel edge is counted. A 32 x 32 pointer has 124 edge pixels, so more than 62 of
// them must be white.
TEST_F(DemoContentTest, PointersStandOnASeeThroughWhiteBackground) {
    for (const char* name : {"kurzor1.bmp", "kurzor2.bmp"}) {
        const Bmp p = Picture(name);
        int white = 0, border = 0, whiteBorder = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const bool isWhite = p.ColourAt(x, y) == kWhite;
                white += isWhite;
                // A corner meets two edge conditions but is counted once, since they are joined by
                // `or`.
                if (x == 0 || y == 0 || x == p.width - 1 || y == p.height - 1) ++border, whiteBorder += isWhite;
            }
        EXPECT_GT(whiteBorder * 2, border) << name << ": most of the edge should be see-through";
        EXPECT_GT(p.width * p.height - white, 50) << name << ": too little of the pointer shows";
    }
}

// The corner picture is taken to be drawn at the page origin at its own size. Every drawn place of
// each hair must keep clear of it.
TEST_F(DemoContentTest, HairsLieInsideTheSheetAndThePageAndClearOfTheCornerPicture) {
    const Layout layout = ReadLayout();
    ASSERT_EQ(layout.hairs.size(), 14u);
    const Bmp sheet = Picture("brki.bmp"), corner = Picture("brko.bmp");
    const Rect cornerOnPage{0, 0, corner.width, corner.height};
    for (std::size_t i = 0; i < layout.hairs.size(); ++i) {
        const Hair& h = layout.hairs[i];
        SCOPED_TRACE("hair " + std::to_string(i + 1));
        EXPECT_TRUE(Inside(h.shapeA, sheet.width, sheet.height));
        EXPECT_TRUE(Inside(h.shapeB, sheet.width, sheet.height));
        // `toggled` uses shapeA's size, not shapeB's.
        for (Rect drawn : {At(h.shapeA, h.a), At(h.shapeB, h.b), At(h.shapeA, h.toggled)}) {
            EXPECT_TRUE(Inside(drawn, kPageWidth, kPageHeight)) << "drawn at " << drawn.left << "," << drawn.top;
            EXPECT_FALSE(Overlaps(drawn, cornerOnPage)) << "drawn at " << drawn.left << "," << drawn.top;
        }
    }
}

TEST_F(DemoContentTest, EveryFirstShapeHasSolidBlackStrokesToClick) {
    const Layout layout = ReadLayout();
    const Bmp sheet = Picture("brki.bmp");
    for (std::size_t i = 0; i < layout.hairs.size(); ++i) {
        const Rect a = layout.hairs[i].shapeA;
        // This ASSERT keeps ColourAt inside the sheet for this hair before any neighbourhood is
        // read.
        ASSERT_TRUE(Inside(a, sheet.width, sheet.height)) << "hair " << i + 1;
        // A pixel whose whole 3 x 3 neighbourhood is black can be hit without
        // pixel-exact aim.
        int solid = 0;
        // The shape's own border is skipped, so each 3 x 3 neighbourhood stays inside the shape.
        for (int y = a.top + 1; y < a.top + a.height - 1; ++y)
            for (int x = a.left + 1; x < a.left + a.width - 1; ++x) {
                bool all = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) all = all && sheet.ColourAt(x + dx, y + dy) == kBlack;
                solid += all;
            }
        EXPECT_GE(solid, 40) << "hair " << i + 1;
    }
}

TEST_F(DemoContentTest, SignBlinksInPlaceAndTheStartButtonCanBeHitByThePointerCentre) {
    const Layout layout = ReadLayout();
    ASSERT_EQ(layout.signs.size(), 3u);
    const Bmp sheet = Picture("napis.bmp"), pointer = Picture("kurzor1.bmp");
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_TRUE(Inside(layout.signs[k], sheet.width, sheet.height)) << "cut-out " << k + 1;
        EXPECT_TRUE(Inside(At(layout.signs[k], layout.signAt[k]), kPageWidth, kPageHeight)) << "cut-out " << k + 1;
    }
    // The first two cut-outs are the blink frames. They share size and place, so each fully covers
    // the other.
    const Rect f1 = layout.signs[0], f2 = layout.signs[1];
    EXPECT_EQ(f1.width, f2.width);
    EXPECT_EQ(f1.height, f2.height);
    EXPECT_EQ(layout.signAt[0].x, layout.signAt[1].x);
    EXPECT_EQ(layout.signAt[0].y, layout.signAt[1].y);
    int differing = 0;
    for (int y = 0; y < std::min(f1.height, f2.height); ++y)
        for (int x = 0; x < std::min(f1.width, f2.width); ++x)
            differing += sheet.ColourAt(f1.left + x, f1.top + y) != sheet.ColourAt(f2.left + x, f2.top + y);
    // More than a twentieth of the area must differ: a 100 x 40 frame needs over 200 differing
    // pixels.
    EXPECT_GT(differing, f1.width * f1.height / 20) << "the two frames look alike, so the blink would not show";
    // The button is painted once; a frame drawn over it would wipe it out.
    for (std::size_t k = 0; k < 2; ++k) EXPECT_FALSE(Overlaps(At(layout.signs[k], layout.signAt[k]), At(layout.signs[2], layout.signAt[2])));

    // The pointer's place runs from 0 to 800 - W (600 - H); its centre is
    // W / 2 (H / 2) further on and must fall strictly inside the button.
    const Rect button = At(layout.signs[2], layout.signAt[2]);
    // The centre ranges over [half, last + half] and must fall within [start + 1, start + size -
    // 1]. For a button at left 300, width 100, and a pointer 32 wide: lo = 301 and hi = min(399,
    // 784) = 399, so it is reachable. A button at left 790, width 10: lo = 791, hi = 784, so it is
    // not.
    const auto reachable = [](int start, int size, int half, int last) {
        const int lo = std::max(start + 1, half), hi = std::min(start + size - 1, last + half);
        return lo <= hi;
    };
    EXPECT_TRUE(reachable(button.left, button.width, pointer.width / 2, kPageWidth - pointer.width));
    EXPECT_TRUE(reachable(button.top, button.height, pointer.height / 2, kPageHeight - pointer.height));
}

TEST_F(DemoContentTest, TwoRunsWriteTheSameBytes) {
    // The second run goes to a sibling directory. Each file must be non-empty and byte-identical
    // to the first run's.
    ASSERT_TRUE(RunGenerator(dir_ / "second"));
    for (const char* name : kAllFiles) {
        const Bytes first = ReadAll(File(name));
        EXPECT_FALSE(first.empty()) << name;
        EXPECT_TRUE(first == ReadAll(dir_ / "second" / name)) << name << " differs between runs";
    }
}

// The Windows program's icon file, written with the desktop icons: its
// directory names 16, 32, 48 and 256 pixel images that lie inside the file
// one after another; the small ones are 32-bit bitmaps of twice their height
// (the picture and its mask), see-through at the corners and opaque in the
// middle, and the 256 pixel one is the desktop's 256 pixel PNG, byte for byte.
TEST(WindowsIcon, HoldsTheFourSizesAsBitmapsAndThe256PixelPng) {
    // The directory is removed right after both files are read, so failures among the later checks
    // leave nothing behind.
    const fs::path dir = fs::temp_directory_path() / ("zentil-icons-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string command = std::string("\"") + ZENTIL_BINARY_DIR + "/zentil-make-demo\" --icons \"" + dir.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Bytes ico = ReadAll(dir / "zentil.ico");
    const Bytes png = ReadAll(dir / "hicolor" / "256x256" / "apps" / "zentil.png");
    fs::remove_all(dir);
    // The icon directory header holds reserved 0, type 1 and the image count. Each 16-byte entry
    // follows from offset 6.
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(U16(ico, 0), 0u);
    EXPECT_EQ(U16(ico, 2), 1u) << "not an icon file";
    const int sizes[] = {16, 32, 48, 256};
    ASSERT_EQ(U16(ico, 4), std::size(sizes));
    // The first image must start right after the directory: 6 + 16 * 4 = 70.
    std::size_t next = 6 + 16 * std::size(sizes);
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        const int size = sizes[i];
        SCOPED_TRACE(size);
        const std::size_t entry = 6 + 16 * i;
        // Width and height bytes hold size modulo 256, so 256 is written as 0.
        EXPECT_EQ(ico[entry], size % 256);
        EXPECT_EQ(ico[entry + 1], size % 256);
        EXPECT_EQ(U16(ico, entry + 6), 32u);
        // Offset 8 of an entry holds the image length, and offset 12 holds its file offset.
        const std::size_t length = U32(ico, entry + 8), at = U32(ico, entry + 12);
        // Each image must start where the previous one ended. With the final check, the file has
        // no gaps and no trailing bytes.
        ASSERT_EQ(at, next) << "the images do not follow one another";
        ASSERT_LE(at + length, ico.size());
        next = at + length;
        const Bytes image(ico.begin() + std::ptrdiff_t(at), ico.begin() + std::ptrdiff_t(at + length));
        if (size == 256) {
            EXPECT_TRUE(image == png) << "the 256 pixel image is not the desktop's PNG";
            continue;
        }
        ASSERT_GE(image.size(), 40u);
        // The info header gives width at 4, height at 8 and bit count at 14. The height is doubled
        // because it covers the mask as well.
        EXPECT_EQ(U32(image, 4), std::uint32_t(size));
        EXPECT_EQ(U32(image, 8), std::uint32_t(2 * size));
        EXPECT_EQ(U16(image, 14), 32u);
        // The mask uses 1 bit a pixel with rows padded to 4 bytes: 16 and 32 give 4 bytes, 48
        // gives 8.
        const std::size_t maskRow = std::size_t((size + 31) / 32) * 4;
        // For size 16: 40 + 16 * 16 * 4 + 4 * 16 = 1128 bytes.
        ASSERT_EQ(image.size(), 40 + std::size_t(size) * size * 4 + maskRow * size);
        // Colour rows are stored bottom-up, so picture row y is stored row size - 1 - y. The
        // fourth byte of each pixel is alpha.
        const auto alpha = [&](int x, int y) { return image[40 + (std::size_t(size - 1 - y) * size + x) * 4 + 3]; };
        EXPECT_EQ(alpha(0, 0), 0) << "the top-left corner is not see-through";
        EXPECT_EQ(alpha(size - 1, size - 1), 0) << "the bottom-right corner is not see-through";
        EXPECT_EQ(alpha(size / 2, size / 2), 255) << "the middle is not opaque";
    }
    EXPECT_EQ(next, ico.size()) << "the file holds more than its images";
}

}  // namespace
