// The error box a backend draws itself: how the message is broken into
// lines (every character kept, in order), and the caption and text really
// drawn in the bitmap font where the box says they are, inside the room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/bitmap_font.h"
#include "backend/error_box.h"
#include "named_cases.h"

namespace {

using ::PrintTo;

using backend::BoxPicture;
using backend::DrawErrorBox;
using backend::Extent;
using backend::WrapText;

// One case for WrapText: the text, the column limit and the lines it must come back as, in order.
struct WrapCase {
    const char* name;
    std::string text;
    int columns;
    std::vector<std::string> lines;
};

// Read from the expected lines: a word longer than the limit is cut at it ("abcdefghij" at 4 gives
// abcd, efgh, ij), a two-byte UTF-8 sequence takes one column, and empty text still gives one
// empty line.
const WrapCase kWraps[] = {
    {"Fits", "Cannot open file napis.bmp.", 40, {"Cannot open file napis.bmp."}},
    {"BreaksAtTheLastSpace", "Cannot open file napis.bmp.", 20, {"Cannot open file", "napis.bmp."}},
    {"ExactlyFull", "abcd efgh", 4, {"abcd", "efgh"}},
    {"LongWordIsCut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
    {"OwnLineBreaksKept", "first\nsecond line", 40, {"first", "second line"}},
    {"EmptyLinesKept", "a\n\nb", 10, {"a", "", "b"}},
    {"Empty", "", 10, {""}},
    {"Utf8CountsOnce", "\xC3\xA9\xC3\xA9\xC3\xA9 x", 4, {"\xC3\xA9\xC3\xA9\xC3\xA9", "x"}},
    {"ExtraSpacesStay", "a  b", 2, {"a ", "b"}},
};

class ErrorBoxWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(ErrorBoxWrap, BreaksLines) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(WrapText(c.text, c.columns), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Texts, ErrorBoxWrap, testing::ValuesIn(kWraps), CaseName());

// Whether `text` is drawn in `colour` at (x, y) of the box: its glyph pixels
// in that colour and the rest of its cells in another.
bool ShowsText(const BoxPicture& box, int x, int y, const std::string& text, std::uint32_t colour) {
    namespace font = backend::bitmap_font;
    // The text is measured at the box's own scale, so the mask lines up with the box's pixels cell
    // for cell.
    const font::TextSize size = font::MeasureText(text, box.scale);
    // The mask uses its own width as the row stride; DrawText writes 1 where a glyph pixel lies
    // and leaves 0 elsewhere.
    std::vector<std::uint8_t> lit(std::size_t(size.width) * size.height, 0);
    font::DrawText<std::uint8_t>(lit, size.width, size.height, size.width, 0, 0, text, 1, box.scale);
    // Text that would run past any edge of the picture counts as not shown, before any pixel is
    // read.
    if (x < 0 || y < 0 || x + size.width > box.width || y + size.height > box.height) return false;
    for (int dy = 0; dy < size.height; ++dy)
        for (int dx = 0; dx < size.width; ++dx) {
            const bool on = lit[std::size_t(dy) * size.width + dx] != 0;
            // A lit pixel must be exactly the colour and an unlit one anything else, so a
            // background of the text's colour fails the check.
            if ((box.pixels[std::size_t(y + dy) * box.width + x + dx] == colour) != on) return false;
        }
    return true;
}

TEST(ErrorBox, CaptionAndTextAreDrawnWhereTheBoxSays) {
    // The scale switches at 1200 wide: 1280 draws at scale 2, while 800 and 640 draw at scale 1.
    for (const Extent room : {Extent{1280, 1024}, Extent{800, 600}, Extent{640, 480}}) {
        const BoxPicture box = DrawErrorBox("Zentil", "Cannot open file kurzor1.bmp.", room);
        EXPECT_EQ(box.scale, room.width >= 1200 ? 2 : 1);
        EXPECT_TRUE(ShowsText(box, box.caption.x, box.caption.y, "Zentil", backend::kBoxCaptionText));
        EXPECT_TRUE(ShowsText(box, box.text.x, box.text.y, "Cannot open file kurzor1.bmp.", backend::kBoxText));
        EXPECT_LE(box.width, room.width);
        EXPECT_LE(box.height, room.height);
        // Strictly below: the text begins past the caption's bottom edge, not on it.
        EXPECT_GT(box.text.y, box.caption.y + box.caption.height) << "the text lies below the caption";
    }
}

TEST(ErrorBox, LongTextIsWrappedInsideTheBox) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "word" + std::to_string(i) + " ";
    text += "end.";
    const BoxPicture box = DrawErrorBox("Zentil", text, {800, 600});
    // Wrapping again at the box's own column count gives the lines the box drew, each one cell
    // height below the last at scale 1.
    const std::vector<std::string> lines = WrapText(text, box.columns);
    ASSERT_GT(lines.size(), 1u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(ShowsText(box, box.text.x, box.text.y + int(i) * backend::bitmap_font::kCellHeight, lines[i],
                              backend::kBoxText))
            << "line " << i << ": " << lines[i];
    EXPECT_LE(box.width, 800);
    // Fewer columns than characters shows the text really had to be broken.
    EXPECT_LT(box.columns, int(text.size()));
}

TEST(ErrorBox, HugeTextIsCutAtTheRoomsEdge) {
    // A single 20000-character word is cut many times, yet the box must stay inside the 320 by 200
    // room.
    const std::string text(20000, 'x');
    const BoxPicture box = DrawErrorBox("Zentil", text, {320, 200});
    EXPECT_LE(box.width, 320);
    EXPECT_LE(box.height, 200);
    EXPECT_EQ(box.pixels.size(), std::size_t(box.width) * box.height);
}

}  // namespace
