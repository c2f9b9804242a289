// The full-screen display: construction, Clear, Flip, LoadPalette and the
// order in which everything is given back.
#include <gtest/gtest.h>

#include "backend/headless/headless.h"
#include "display/RkScreen2.h"
#include "fixtures.h"

namespace {

// Each test gets its own headless backend and a temporary directory for the bitmap files it
// writes.
class ScreenTest : public ::testing::Test {
protected:
    // The headless backend must be current before a TRkScreen is built, because the tests read the
    // shown page and palette back through headless.Visible().
    void SetUp() override { backend::SetCurrent(&headless); }
    void TearDown() override { backend::SetCurrent(nullptr); }
    backend::Headless headless;
    fixtures::TempDir dir;
};

TEST_F(ScreenTest, ConstructionBuildsTheChainAndSpareWithoutPaletteAndDestructionReleasesAll) {
    {
        // The inner block ends the screen's life before the checks below, so its destructor's
        // releases can be counted.
        TRkScreen screen(nullptr, 800, 600, 8);
        ASSERT_NE(screen.FPrimary, nullptr);
        ASSERT_NE(screen.FBack, nullptr);
        ASSERT_NE(screen.FSpare, nullptr);
        EXPECT_EQ(screen.FPalette, nullptr);
        EXPECT_EQ(screen.FSpare->Width(), 800);
        EXPECT_EQ(screen.FSpare->Height(), 600);
        // Three surfaces are counted: the visible page, the back page and the spare. No palette
        // object exists until LoadPalette.
        EXPECT_EQ(LiveDirectDrawObjects().surfaces, 3);
        EXPECT_NE(headless.Visible().pixels, nullptr);
    }
    const auto live = LiveDirectDrawObjects();
    EXPECT_EQ(live.surfaces + live.objects + live.palettes, 0);
    EXPECT_EQ(headless.Visible().pixels, nullptr) << "the display was given back";
}

TEST_F(ScreenTest, ClearFillsOnlyTheChosenPageAndFlipBringsTheOtherUp) {
    TRkScreen screen(nullptr, 800, 600, 8);
    // With true the fill goes to the visible page and with false to the back page. The first and
    // last of the 800 × 600 pixels show that the whole visible page took 3 and none of it took 4.
    screen.Clear(3, true);
    screen.Clear(4, false);
    EXPECT_EQ(headless.Visible().pixels[0], 3);
    EXPECT_EQ(headless.Visible().pixels[800 * 600 - 1], 3);
    // Each Flip swaps the pages, so a second flip brings the first page back.
    screen.Flip();
    EXPECT_EQ(headless.Visible().pixels[0], 4);
    EXPECT_EQ(screen.FPrimary->Pixels()[0], 4) << "FPrimary always denotes the visible page";
    screen.Flip();
    EXPECT_EQ(headless.Visible().pixels[0], 3);
}

TEST_F(ScreenTest, LoadPaletteTakesTheTableReplacesTheOldAndAFailureKeepsIt) {
    // The two files differ only in entry 1, red 200 against blue 200, so each load can be told
    // apart.
    auto red = fixtures::TestPalette();
    red[1] = {200, 0, 0, 0};
    auto blue = red;
    blue[1] = {0, 0, 200, 0};
    fixtures::WriteBmp8(dir / "red.bmp", 2, 2, red, fixtures::Solid);
    fixtures::WriteBmp8(dir / "blue.bmp", 2, 2, blue, fixtures::Solid);
    TRkScreen screen(nullptr, 800, 600, 8);
    screen.LoadPalette(dir / "red.bmp");
    EXPECT_EQ(headless.Visible().palette[1].peRed, 200);
    EXPECT_EQ(headless.Visible().palette[255].peRed, 255) << "all 256 entries are taken, 255 included";
    screen.LoadPalette(dir / "blue.bmp");
    EXPECT_EQ(headless.Visible().palette[1].peBlue, 200);
    EXPECT_EQ(LiveDirectDrawObjects().palettes, 1) << "the first palette was released";
    // Loading a file that does not exist throws, and the blue palette loaded before it stays in
    // place.
    EXPECT_ANY_THROW(screen.LoadPalette(dir / "missing.bmp"));
    EXPECT_EQ(headless.Visible().palette[1].peBlue, 200) << "a failing file leaves the palette alone";
}

TEST_F(ScreenTest, AShortColourTableLeavesTheRestOfThePaletteBlack) {
    // A 4-bit picture's 16 colours.
    std::vector<std::uint8_t> b = {'B', 'M'};
    fixtures::Put32(b, 0);
    fixtures::Put32(b, 0);
    // Offset to the pixels: a 14-byte file header, a 40-byte info header and 16 four-byte colour
    // entries, 118 bytes in all.
    fixtures::Put32(b, 14 + 40 + 16 * 4);
    fixtures::Put32(b, 40);
    fixtures::Put32(b, 2);
    fixtures::Put32(b, 1);
    fixtures::Put16(b, 1);
    fixtures::Put16(b, 4);
    // Compression, image size, both resolutions, colours used and colours important are all zero.
    // With zero colours used, a 4-bit picture has 2^4 = 16 table entries.
    for (int i = 0; i < 6; ++i) fixtures::Put32(b, 0);
    for (int i = 0; i < 16; ++i) fixtures::Put32(b, 0x00FFFFFF);
    // One row of two 4-bit pixels, padded to four bytes.
    fixtures::Put32(b, 0x00000000);
    fixtures::WriteFile(dir / "short.bmp", b);
    TRkScreen screen(nullptr, 800, 600, 8);
    screen.LoadPalette(dir / "short.bmp");
    EXPECT_EQ(headless.Visible().palette[15], (PALETTEENTRY{255, 255, 255, 0}));
    // Entries 16 to 255 have no source in the file and come out black.
    EXPECT_EQ(headless.Visible().palette[16], (PALETTEENTRY{0, 0, 0, 0}));
    EXPECT_EQ(headless.Visible().palette[255], (PALETTEENTRY{0, 0, 0, 0}));
}

}  // namespace
