// The save-under sprite: clipping, the two-piece queue, keys and the
// one-page-per-move pairing with the flip chain.
#include <gtest/gtest.h>

#include <algorithm>

#include "backend/headless/headless.h"
#include "display/RkScreen2.h"
#include "display/RkSprite2.h"
#include "fixtures.h"

namespace {

using fixtures::TempDir;

constexpr std::uint8_t Background = 10;
constexpr std::uint8_t Ink = 20;      // the picture's pixels
constexpr std::uint8_t WhiteIndex = 255;

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend::SetCurrent(&headless);
        const auto palette = fixtures::TestPalette();
        // A 6 x 4 picture whose top-left pixel is white and whose others are
        // ink, with column numbers folded in so a cut shows which columns came.
        fixtures::WriteBmp8(dir / "pal.bmp", 1, 1, palette, fixtures::Solid);
        fixtures::WriteBmp8(dir / "pic.bmp", W, H, palette,
                            [](int x, int y) { return std::uint8_t(x == 0 && y == 0 ? WhiteIndex : Ink + x); });
        screen = std::make_unique<TRkScreen>(nullptr, 800, 600, 8);
        screen->LoadPalette(dir / "pal.bmp");
        screen->Clear(Background, true);
        screen->Clear(Background, false);
        sprite = std::make_unique<TRkSprite>(screen->FDirectDraw);
        sprite->LoadFromFile(dir / "pic.bmp");
        sprite->SetColorKey(0xFFFFFF);
    }
    void TearDown() override {
        sprite.reset();
        screen.reset();
        const auto live = LiveDirectDrawObjects();
        EXPECT_EQ(live.surfaces + live.objects + live.palettes, 0) << "something was not released";
        backend::SetCurrent(nullptr);
    }
    std::uint8_t At(IDirectDrawSurface* page, int x, int y) { return page->Row(y)[std::size_t(x)]; }
    // Counts page pixels that are not the background.
    long Marked(IDirectDrawSurface* page) {
        auto px = page->Pixels();
        return std::count_if(px.begin(), px.end(), [](auto p) { return p != Background; });
    }

    static constexpr int W = 6, H = 4;
    backend::Headless headless;
    TempDir dir;
    std::unique_ptr<TRkScreen> screen;
    std::unique_ptr<TRkSprite> sprite;
};

TEST_F(SpriteTest, DrawCutsThePictureToTheClipAndSavesExactlyTheVisiblePart) {
    struct Case {
        const char* what;
        int x, y;
        TSaveRect saved;       // the piece queued
        int firstColumn;       // picture column drawn at the piece's left edge, -1 if none drawn
    };
    const Case cases[] = {
        {"inside", 100, 50, {100, 50, W, H}, 0},
        {"five past the left edge", -5, 50, {0, 50, W - 5, H}, 5},
        {"touching the right edge", 800 - W, 50, {800 - W, 50, W, H}, 0},
        {"one past the right edge", 801 - W, 50, {801 - W, 50, W - 1, H}, 0},
        {"two past the top edge", 100, -2, {100, 0, W, H - 2}, 0},
        {"one past the bottom edge", 100, 601 - H, {100, 601 - H, W, H - 1}, 0},
        {"wholly right", 800, 50, {800, 50, 0, H}, -1},
        {"wholly below", 100, 600, {100, 600, W, 0}, -1},
        {"wholly left", -W, 50, {0, 50, 0, H}, -1},
        {"far left, no overflow", INT32_MIN, 50, {0, 50, 0, H}, -1},
        {"far right, no overflow", INT32_MAX, 50, {INT32_MAX, 50, 0, H}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->Clear(Background, false);
        TRkSprite s(screen->FDirectDraw);
        s.LoadFromFile(dir / "pic.bmp");
        s.MoveTo(c.x, c.y);
        s.Draw(screen->FBack);
        EXPECT_EQ(s.FSaveCount, 1) << "every draw with a picture takes a place in the queue";
        EXPECT_EQ(s.FSave1Rect.X, c.saved.X);
        EXPECT_EQ(s.FSave1Rect.Y, c.saved.Y);
        EXPECT_EQ(s.FSave1Rect.W, c.saved.W);
        EXPECT_EQ(s.FSave1Rect.H, c.saved.H);
        if (c.firstColumn < 0) {
            EXPECT_EQ(Marked(screen->FBack), 0) << "nothing may be drawn";
        } else {
            EXPECT_EQ(Marked(screen->FBack), long(c.saved.W) * c.saved.H);
            const int row = c.saved.Y;
            const int pictureRow = row - c.y;
            // Without a key every pixel is drawn, the white one included.
            const std::uint8_t expected =
                (c.firstColumn == 0 && pictureRow == 0) ? WhiteIndex : std::uint8_t(Ink + c.firstColumn);
            EXPECT_EQ(At(screen->FBack, c.saved.X, row), expected);
        }
    }
}

TEST_F(SpriteTest, KeyedDrawLeavesWhiteUnpaintedAndNoColorKeyPaintsIt) {
    sprite->MoveTo(10, 10);
    sprite->Draw(screen->FBack);
    EXPECT_EQ(At(screen->FBack, 10, 10), Background) << "white is the key";
    EXPECT_EQ(At(screen->FBack, 11, 10), Ink + 1);
    sprite->SetColorKey(NoColorKey);
    sprite->MoveTo(30, 10);
    sprite->Draw(screen->FBack);
    EXPECT_EQ(At(screen->FBack, 30, 10), WhiteIndex);
}

TEST_F(SpriteTest, TheQueueHoldsTwoPiecesFirstInFirstOut) {
    // Three pieces of distinct backgrounds: only the last two survive.
    const std::uint8_t marks[3] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        screen->Clear(marks[i], false);
        sprite->MoveTo(100 * (i + 1), 100);
        sprite->Draw(screen->FBack);
    }
    EXPECT_EQ(sprite->FSaveCount, 2);
    screen->Clear(0, false);
    sprite->Restore(screen->FBack);
    EXPECT_EQ(At(screen->FBack, 200, 101), 2) << "the second piece goes back first";
    EXPECT_EQ(At(screen->FBack, 100, 101), 0) << "the first piece was dropped";
    sprite->Restore(screen->FBack);
    EXPECT_EQ(At(screen->FBack, 300, 101), 3);
    EXPECT_EQ(sprite->FSaveCount, 0);
    screen->Clear(7, false);
    sprite->Restore(screen->FBack);
    EXPECT_EQ(Marked(screen->FBack), 800 * 600) << "an empty queue puts nothing back";
}

TEST_F(SpriteTest, AnEmptyPieceKeepsItsPlaceInTheQueue) {
    sprite->MoveTo(10, 10);
    sprite->Draw(screen->FBack);      // real piece
    sprite->MoveTo(900, 10);
    sprite->Draw(screen->FBack);      // empty piece, off the page
    EXPECT_EQ(sprite->FSaveCount, 2);
    sprite->Restore(screen->FBack);   // puts the real piece back
    EXPECT_EQ(Marked(screen->FBack), 0);
    EXPECT_EQ(sprite->FSaveCount, 1);
    sprite->Restore(screen->FBack);   // the empty piece: nothing
    EXPECT_EQ(sprite->FSaveCount, 0);
}

TEST_F(SpriteTest, DrawWithoutAPictureNeitherQueuesNorDraws) {
    TRkSprite empty(screen->FDirectDraw);
    empty.MoveTo(10, 10);
    empty.Draw(screen->FBack);
    EXPECT_EQ(empty.FSaveCount, 0);
    EXPECT_EQ(Marked(screen->FBack), 0);
}

TEST_F(SpriteTest, LoadFromFileFailureKeepsPictureAndPieces) {
    sprite->MoveTo(10, 10);
    sprite->Draw(screen->FBack);
    IDirectDrawSurface* image = sprite->FImage;
    EXPECT_ANY_THROW(sprite->LoadFromFile(dir / "missing.bmp"));
    EXPECT_EQ(sprite->FImage, image);
    EXPECT_EQ(sprite->FSaveCount, 1);
    EXPECT_EQ(sprite->FWidth, W);
}

TEST_F(SpriteTest, OnePagePerMoveLeavesNoTrailOnEitherPage) {
    // Start of a phase: both pages alike, first drawing on both.
    sprite->MoveTo(0, 0);
    sprite->Draw(screen->FBack);
    sprite->Draw(screen->FPrimary);
    screen->Flip();
    for (int move = 1; move <= 25; ++move) {
        sprite->Restore(screen->FBack);
        sprite->MoveTo(move * 7, move * 5);
        sprite->Draw(screen->FBack);
        screen->Flip();
        // Visible: pointer at this move; hidden: at the move before.
        EXPECT_EQ(Marked(screen->FPrimary), W * H - 1) << "move " << move;
        EXPECT_EQ(At(screen->FPrimary, move * 7 + 1, move * 5), Ink + 1);
        EXPECT_EQ(Marked(screen->FBack), W * H - 1) << "move " << move;
        EXPECT_EQ(At(screen->FBack, (move - 1) * 7 + 1, (move - 1) * 5), Ink + 1);
    }
}

TEST_F(SpriteTest, AnExtraFlipLeavesOneStalePointerOnEachPageThenPairingHoldsAgain) {
    sprite->MoveTo(0, 0);
    sprite->Draw(screen->FBack);
    sprite->Draw(screen->FPrimary);
    screen->Flip();
    auto move = [&](int x) {
        sprite->Restore(screen->FBack);
        sprite->MoveTo(x, 100);
        sprite->Draw(screen->FBack);
        screen->Flip();
    };
    move(100);
    move(200);
    screen->Flip();  // a flip with no move: the pairing is reversed
    move(300);
    move(400);
    move(500);
    // The pointers that stood at 100 and 200 at the extra flip stay, one on
    // each page; the moving pointer is otherwise erased.
    const bool stale100 = At(screen->FPrimary, 101, 100) == Ink + 1 || At(screen->FBack, 101, 100) == Ink + 1;
    const bool stale200 = At(screen->FPrimary, 201, 100) == Ink + 1 || At(screen->FBack, 201, 100) == Ink + 1;
    EXPECT_TRUE(stale100);
    EXPECT_TRUE(stale200);
    EXPECT_EQ(At(screen->FPrimary, 501, 100), Ink + 1);
    EXPECT_EQ(At(screen->FBack, 401, 100), Ink + 1);
    EXPECT_EQ(At(screen->FPrimary, 301, 100), Background);
    EXPECT_EQ(At(screen->FBack, 301, 100), Background);
}

}  // namespace
