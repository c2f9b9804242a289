// Our DirectDraw: refused and keyed blits, fills, the flip chain, palettes,
// key matching and reference counting; and a random session on it seen
// through every output the backends keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "backend/headless/headless.h"
#include "backend/page_mirror.h"
#include "backend/presenter.h"
#include "ddraw/ddraw.h"

namespace {

// The primary page with one back page, as the screen makes them.
bool MakeFlipChain(IDirectDraw* dd, IDirectDrawSurface*& primary, IDirectDrawSurface*& back) {
    DDSURFACEDESC desc{};
    desc.dwSize = DDSURFACEDESC_SIZE;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    if (dd->CreateSurface(&desc, &primary, nullptr) != DD_OK) return false;
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    return primary->GetAttachedSurface(&caps, &back) == DD_OK;
}

class DirectDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend::SetCurrent(&headless);
        DirectDrawCreate(nullptr, &dd, nullptr);
        dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
        dd->SetDisplayMode(16, 8, 8);
    }
    void TearDown() override {
        for (auto* s : surfaces) s->Release();
        if (primary) primary->Release();
        dd->RestoreDisplayMode();
        dd->Release();
        const auto live = LiveDirectDrawObjects();
        EXPECT_EQ(live.objects, 0);
        EXPECT_EQ(live.surfaces, 0);
        EXPECT_EQ(live.palettes, 0);
        backend::SetCurrent(nullptr);
    }
    IDirectDrawSurface* Offscreen(int w, int h, std::uint8_t fill = 0) {
        const DDSURFACEDESC desc = OffscreenSurfaceDesc(DWORD(w), DWORD(h));
        IDirectDrawSurface* s = nullptr;
        EXPECT_EQ(dd->CreateSurface(&desc, &s, nullptr), DD_OK);
        std::fill(s->MutablePixels().begin(), s->MutablePixels().end(), fill);
        surfaces.push_back(s);
        return s;
    }
    void MakeChain() { ASSERT_TRUE(MakeFlipChain(dd, primary, back)); }
    static void Fill(IDirectDrawSurface* s, std::uint8_t index) {
        DDBLTFX fx{};
        fx.dwSize = DDBLTFX_SIZE;
        fx.dwFillColor = index;
        TRect whole{0, 0, s->Width(), s->Height()};
        s->Blt(&whole, nullptr, &whole, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }

    backend::Headless headless;
    IDirectDraw* dd = nullptr;
    IDirectDrawSurface* primary = nullptr;
    IDirectDrawSurface* back = nullptr;
    std::vector<IDirectDrawSurface*> surfaces;
};

TEST_F(DirectDrawTest, BltFastCopiesOnlyRectanglesThatLieInsideBothSurfaces) {
    struct Case {
        const char* what;
        DWORD x, y;
        TRect source;
        bool copies;
    };
    const Case cases[] = {
        {"whole source at origin", 0, 0, {0, 0, 4, 3}, true},
        {"touching the right and bottom edges", 12, 5, {0, 0, 4, 3}, true},
        {"one column past the right edge", 13, 5, {0, 0, 4, 3}, false},
        {"one row past the bottom edge", 12, 6, {0, 0, 4, 3}, false},
        {"negative position seen as a huge one", DWORD(-1), 0, {0, 0, 4, 3}, false},
        {"source rectangle past the source", 0, 0, {1, 0, 5, 3}, false},
        {"source rectangle with negative left", 0, 0, {-1, 0, 3, 3}, false},
        {"inverted source rectangle", 0, 0, {3, 0, 1, 3}, false},
        {"part of the source", 2, 2, {1, 1, 3, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IDirectDrawSurface* target = Offscreen(16, 8, 0);
        IDirectDrawSurface* source = Offscreen(4, 3, 7);
        const HRESULT hr = target->BltFast(c.x, c.y, source, &c.source, DDBLTFAST_WAIT);
        const auto px = target->Pixels();
        const auto changed = std::count(px.begin(), px.end(), 7);
        if (c.copies) {
            EXPECT_EQ(hr, DD_OK);
            EXPECT_EQ(changed, (c.source.Right - c.source.Left) * (c.source.Bottom - c.source.Top));
            EXPECT_EQ(target->Row(int(c.y))[c.x], 7);
        } else {
            EXPECT_NE(hr, DD_OK);
            EXPECT_EQ(changed, 0) << "a refused copy drew something";
        }
    }
}

TEST_F(DirectDrawTest, KeyedCopySkipsTheKeyIndexAndPlainCopyDoesNot) {
    IDirectDrawSurface* target = Offscreen(4, 1, 9);
    IDirectDrawSurface* source = Offscreen(4, 1, 0);
    const std::uint8_t picture[4] = {1, 255, 3, 255};
    std::copy(picture, picture + 4, source->MutablePixels().begin());
    DDCOLORKEY key{255, 255};
    source->SetColorKey(DDCKEY_SRCBLT, &key);

    target->BltFast(0, 0, source, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    EXPECT_EQ(std::vector<std::uint8_t>(target->Pixels().begin(), target->Pixels().end()),
              (std::vector<std::uint8_t>{1, 9, 3, 9}));
    target->BltFast(0, 0, source, nullptr, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
    EXPECT_EQ(std::vector<std::uint8_t>(target->Pixels().begin(), target->Pixels().end()),
              (std::vector<std::uint8_t>{1, 255, 3, 255}));
}

TEST_F(DirectDrawTest, WideKeyIsMatchedToTheIndexItsColourTakesInTheDisplayPalette) {
    MakeChain();
    PALETTEENTRY entries[256]{};
    entries[3] = {255, 255, 255, 0};   // white first at 3
    entries[200] = {255, 255, 255, 0}; // and again at 200
    entries[7] = {250, 250, 250, 0};
    IDirectDrawPalette* palette = nullptr;
    dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr);
    primary->SetPalette(palette);
    palette->Release();

    IDirectDrawSurface* s = Offscreen(2, 2);
    DDCOLORKEY white{0xFFFFFF, 0xFFFFFF};
    s->SetColorKey(DDCKEY_SRCBLT, &white);
    EXPECT_EQ(s->KeyIndex(), 3) << "white goes to the lowest index that holds it";
    DDCOLORKEY nearWhite{RGB(252, 252, 252), RGB(252, 252, 252)};
    s->SetColorKey(DDCKEY_SRCBLT, &nearWhite);
    EXPECT_EQ(s->KeyIndex(), 7) << "a colour the palette lacks goes to the nearest";
    DDCOLORKEY narrow{200, 200};
    s->SetColorKey(DDCKEY_SRCBLT, &narrow);
    EXPECT_EQ(s->KeyIndex(), 200) << "a key that fits the pixel is an index";
}

TEST_F(DirectDrawTest, FlipExchangesThePagesAndTellsTheBackendWhatIsVisible) {
    MakeChain();
    Fill(primary, 1);
    Fill(back, 2);
    EXPECT_EQ(headless.Visible().pixels[0], 1);
    primary->Flip(nullptr, DDFLIP_WAIT);
    EXPECT_EQ(primary->Pixels()[0], 2);
    EXPECT_EQ(back->Pixels()[0], 1);
    EXPECT_EQ(headless.Visible().pixels[0], 2);
    primary->Flip(nullptr, DDFLIP_WAIT);
    EXPECT_EQ(primary->Pixels()[0], 1) << "two flips show the first page again";
    EXPECT_EQ(headless.Visible().pixels[0], 1);
    EXPECT_NE(back->Flip(nullptr, DDFLIP_WAIT), DD_OK) << "only the chain's root flips";
}

TEST_F(DirectDrawTest, FillOfTheBackPageLeavesTheVisiblePictureAlone) {
    MakeChain();
    Fill(primary, 5);
    Fill(back, 6);
    EXPECT_TRUE(std::all_of(primary->Pixels().begin(), primary->Pixels().end(), [](auto p) { return p == 5; }));
    EXPECT_TRUE(std::all_of(back->Pixels().begin(), back->Pixels().end(), [](auto p) { return p == 6; }));
    DDBLTFX bad{};
    bad.dwSize = 12;
    TRect whole{0, 0, 16, 8};
    EXPECT_NE(back->Blt(&whole, nullptr, &whole, DDBLT_COLORFILL | DDBLT_WAIT, &bad), DD_OK);
    TRect tooBig{0, 0, 17, 8};
    DDBLTFX fx{};
    fx.dwSize = DDBLTFX_SIZE;
    fx.dwFillColor = 1;
    EXPECT_NE(back->Blt(&tooBig, nullptr, &tooBig, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    EXPECT_EQ(back->Pixels()[0], 6);
}

TEST_F(DirectDrawTest, PaletteReplacementChangesTheDisplayPaletteAndReleasesTheOldOne) {
    MakeChain();
    PALETTEENTRY red[256]{}, blue[256]{};
    red[1] = {255, 0, 0, 0};
    blue[1] = {0, 0, 255, 0};
    IDirectDrawPalette *a = nullptr, *b = nullptr;
    dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, red, &a, nullptr);
    dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, blue, &b, nullptr);
    primary->SetPalette(a);
    EXPECT_EQ(headless.Visible().palette[1].peRed, 255);
    a->Release();
    EXPECT_EQ(LiveDirectDrawObjects().palettes, 2) << "the page holds its own reference";
    primary->SetPalette(b);
    EXPECT_EQ(LiveDirectDrawObjects().palettes, 1);
    EXPECT_EQ(headless.Visible().palette[1].peBlue, 255);
    b->Release();
}

TEST_F(DirectDrawTest, GetPixelReadsColoursThroughThePaletteAndRefusesASecondDC) {
    MakeChain();
    PALETTEENTRY entries[256]{};
    entries[4] = {10, 20, 30, 0};
    IDirectDrawPalette* p = nullptr;
    dd->CreatePalette(DDPCAPS_8BIT, entries, &p, nullptr);
    primary->SetPalette(p);
    p->Release();
    IDirectDrawSurface* s = Offscreen(3, 3, 4);
    s->MutablePixels()[4] = 0;
    HDC dc = nullptr;
    ASSERT_EQ(s->GetDC(&dc), DD_OK);
    HDC second = nullptr;
    EXPECT_NE(s->GetDC(&second), DD_OK);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(dc, 1, 1), 0u) << "index 0 is black";
    EXPECT_EQ(GetPixel(dc, 3, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, -1, 0), CLR_INVALID);
    EXPECT_EQ(s->ReleaseDC(dc), DD_OK);
    EXPECT_NE(s->ReleaseDC(dc), DD_OK) << "a context is released once";
}

// A whole-surface copy between surfaces of one size may share pixels; no
// later write, by any route, may then show in a surface it was not made to.
// Random operations on four surfaces (three of one size) against plain
// pixel arrays.
TEST_F(DirectDrawTest, SurfacesThatShareAWholeCopyStayIndependent) {
    constexpr int kW = 5, kH = 4;
    struct Held {
        IDirectDrawSurface* surface = nullptr;
        std::vector<std::uint8_t> model;
        HDC dc = nullptr;
    };
    std::vector<Held> held;
    std::mt19937 random(7);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const auto make = [&](Held& h, int w, int height) {
        const DDSURFACEDESC desc = OffscreenSurfaceDesc(DWORD(w), DWORD(height));
        ASSERT_EQ(dd->CreateSurface(&desc, &h.surface, nullptr), DD_OK);
        h.model.assign(std::size_t(w) * std::size_t(height), 0);  // new surfaces are black
        h.dc = nullptr;
    };
    held.resize(4);
    for (int i = 0; i < 3; ++i) make(held[i], kW, kH);
    make(held[3], kW + 1, kH);
    for (auto& h : held) h.surface->SetColorKey(DDCKEY_SRCBLT, std::array{DDCOLORKEY{3, 3}}.data());

    for (int step = 0; step < 4000; ++step) {
        Held& to = held[std::size_t(pick(4))];
        Held& from = held[std::size_t(pick(4))];
        const int tw = to.surface->Width(), fw = from.surface->Width();
        std::string what;
        switch (pick(7)) {
        case 0:
        case 1: {  // a plain or keyed copy: mostly whole, sometimes a part
            const bool keyed = pick(3) == 0;
            const bool whole = pick(3) != 0;
            const TRect r = whole ? TRect{0, 0, fw, kH} : TRect{pick(2), pick(2), fw - pick(2), kH - pick(2)};
            const int x = whole ? 0 : pick(2), y = whole ? 0 : pick(2);
            what = std::string(keyed ? "keyed" : "plain") + (whole ? " whole" : " part") + " copy";
            const HRESULT hr = to.surface->BltFast(DWORD(x), DWORD(y), from.surface, &r,
                                                   keyed ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY);
            const int w = r.Right - r.Left, h = r.Bottom - r.Top;
            if (x + w > tw || y + h > kH) {
                ASSERT_NE(hr, DD_OK) << what;
                break;
            }
            ASSERT_EQ(hr, DD_OK) << what;
            // A plain copy reads its source first; a keyed one within one
            // surface goes pixel by pixel and may read what it wrote.
            const std::vector<std::uint8_t> copied = from.model;
            const std::vector<std::uint8_t>& source = keyed && &to == &from ? to.model : copied;
            for (int yy = 0; yy < h; ++yy)
                for (int xx = 0; xx < w; ++xx) {
                    const std::uint8_t p = source[std::size_t((r.Top + yy) * fw + r.Left + xx)];
                    if (!keyed || p != 3) to.model[std::size_t((y + yy) * tw + x + xx)] = p;
                }
            break;
        }
        case 2: {  // a fill, whole or of one row
            what = "fill";
            const std::uint8_t index = std::uint8_t(pick(6));
            DDBLTFX fx{};
            fx.dwSize = DDBLTFX_SIZE;
            fx.dwFillColor = index;
            const int row = pick(kH);
            const TRect r = pick(2) ? TRect{0, 0, tw, kH} : TRect{0, row, tw, row + 1};
            ASSERT_EQ(to.surface->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
            for (int yy = r.Top; yy < r.Bottom; ++yy)
                for (int xx = 0; xx < tw; ++xx) to.model[std::size_t(yy * tw + xx)] = index;
            break;
        }
        case 3: {  // one pixel written through the read-back span
            what = "pixel write";
            const std::size_t at = std::size_t(pick(int(to.model.size())));
            const std::uint8_t index = std::uint8_t(pick(6));
            to.surface->MutablePixels()[at] = index;
            to.model[at] = index;
            break;
        }
        case 4: {  // GDI takes the pixels, writes one, and holds them for a while
            what = "write through a device context";
            if (!to.dc) {
                ASSERT_EQ(to.surface->GetDC(&to.dc), DD_OK);
            }
            const std::size_t at = std::size_t(pick(int(to.model.size())));
            const std::uint8_t index = std::uint8_t(pick(6));
            to.dc->pixels[at] = index;
            to.model[at] = index;
            break;
        }
        case 5:
            what = "device context released";
            if (to.dc) {
                ASSERT_EQ(to.surface->ReleaseDC(to.dc), DD_OK);
            }
            to.dc = nullptr;
            break;
        default:  // a surface goes and a new one of its size comes
            what = "surface made anew";
            if (to.dc) to.surface->ReleaseDC(to.dc);
            to.surface->Release();
            make(to, tw, kH);
            to.surface->SetColorKey(DDCKEY_SRCBLT, std::array{DDCOLORKEY{3, 3}}.data());
            break;
        }
        for (std::size_t i = 0; i < held.size(); ++i) {
            const auto pixels = held[i].surface->Pixels();
            ASSERT_TRUE(std::equal(pixels.begin(), pixels.end(), held[i].model.begin(), held[i].model.end()))
                << "surface " << i << " after step " << step << " (" << what << ")";
        }
    }
    for (auto& h : held) {
        if (h.dc) h.surface->ReleaseDC(h.dc);
        h.surface->Release();
    }
}

TEST_F(DirectDrawTest, HostileSurfaceSizesAreRefusedWithoutAllocating) {
    for (auto [w, h] : {std::pair{0u, 5u}, {5u, 0u}, {100000u, 100000u}, {40000u, 1u}, {0xFFFFFFFFu, 0xFFFFFFFFu}}) {
        const DDSURFACEDESC desc = OffscreenSurfaceDesc(w, h);
        IDirectDrawSurface* s = reinterpret_cast<IDirectDrawSurface*>(1);
        EXPECT_NE(dd->CreateSurface(&desc, &s, nullptr), DD_OK) << w << " x " << h;
        EXPECT_EQ(s, nullptr);
    }
}

}  // namespace

namespace {

// The colours a screen shows for `page` when it converts it whole: black
// when nothing is shown or nothing is drawn yet (at `width` x `height`, the
// size last shown).
std::vector<std::uint32_t> WholeConversion(const backend::VisiblePage& page, int width, int height) {
    if (!page.pixels || !page.drawn) return std::vector<std::uint32_t>(std::size_t(width) * height, 0);
    std::vector<std::uint32_t> colours(std::size_t(page.width) * page.height);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            colours[std::size_t(y) * page.width + x] =
                backend::FramePixel(page.palette[page.pixels[std::size_t(y) * page.pitch + x]]);
    return colours;
}

// A backend that feeds every output the backends have, as they feed them,
// from what the display tells it: the renderer's presenter, whose frames
// reach their textures only through the rectangles a present gives; the window
// surface's and the canvas's page mirror, whose rectangles are drawn into a
// window; and the headless record of what each page's pixels had written to
// them. Each present is checked against the visible page converted whole.
class CheckingBackend : public backend::Headless {
public:
    static constexpr int kWidth = 64, kHeight = 48;

    void ShowPage(const backend::VisiblePage& page) override {
        Headless::ShowPage(page);
        presenter_.Show(page);
        mirror_.Show(page);
    }

    // The renderer's present: the texture of the frame presented takes the
    // frame's rectangles, and the window shows that texture. Returns what is
    // wrong, or nothing.
    std::string PresentTexture() {
        const std::vector<TRect> changes = presenter_.Present();
        if (presenter_.Width() != kWidth || presenter_.Height() != kHeight)
            return "the frame is " + std::to_string(presenter_.Width()) + " x " + std::to_string(presenter_.Height());
        std::vector<std::uint32_t>& texture = textures_[presenter_.Slot()];
        for (const TRect& r : changes)
            for (int y = r.Top; y < r.Bottom; ++y)
                std::copy_n(presenter_.Frame() + std::size_t(y) * presenter_.Pitch() + r.Left, r.Right - r.Left,
                            &texture[std::size_t(y) * kWidth + r.Left]);
        return Check(texture, "the renderer's texture");
    }

    // The window surface's present: the mirror's rectangles drawn through
    // its palette table.
    std::string PresentWindow() {
        for (const TRect& r : mirror_.Update())
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    window_[std::size_t(y) * kWidth + x] = mirror_.Lookup()[mirror_.Pixels()[std::size_t(y) * kWidth + x]];
        return Check(window_, "the window");
    }

    // A backend that keeps each page as it last took it compares only the
    // area TakeShown names.
    std::string TakeEachPage() {
        const backend::VisiblePage page = TakeShown();
        if (!page.pixels) return {};
        const std::vector<std::uint8_t> now(page.pixels, page.pixels + std::size_t(kWidth) * kHeight);
        std::vector<std::uint8_t>& kept = kept_[page.pixels];
        if (kept.empty()) {
            kept = now;
            return page.changed == TRect{0, 0, kWidth, kHeight} ? "" : "a page never taken is not named whole";
        }
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t i = std::size_t(y) * kWidth + x;
                const TRect& c = page.changed;
                if (kept[i] != now[i] && !(x >= c.Left && x < c.Right && y >= c.Top && y < c.Bottom))
                    return "the page's record misses pixel " + std::to_string(x) + "," + std::to_string(y);
            }
        kept = now;
        return {};
    }

private:
    std::string Check(const std::vector<std::uint32_t>& shown, const char* what) const {
        const std::vector<std::uint32_t> expected = WholeConversion(Visible(), kWidth, kHeight);
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (shown[i] != expected[i])
                return std::string(what) + " differs from the page at " + std::to_string(i % kWidth) + "," +
                       std::to_string(i / kWidth);
        return {};
    }

    backend::Presenter presenter_;
    backend::PageMirror mirror_;
    std::vector<std::uint32_t> textures_[2] = {std::vector<std::uint32_t>(std::size_t(kWidth) * kHeight, 0),
                                               std::vector<std::uint32_t>(std::size_t(kWidth) * kHeight, 0)};
    std::vector<std::uint32_t> window_ = std::vector<std::uint32_t>(std::size_t(kWidth) * kHeight, 0);
    std::map<const std::uint8_t*, std::vector<std::uint8_t>> kept_;
};

// A random session on the real display: plain and keyed copies, fills, GDI
// drawing, flips, palettes that change colours or only flags, the chain made
// anew (undrawn: black, though index 0 is not) and the mode given back, with
// presents now and then to each output. What the display did not name as
// changed, and what an output did not take from the other page, shows here
// as an output that differs from the page converted whole.
TEST(DirectDrawChangedAreas, EveryOutputShowsThePageAfterEveryPresent) {
    using Checking = CheckingBackend;
    Checking checking;
    backend::SetCurrent(&checking);
    IDirectDraw* dd = nullptr;
    DirectDrawCreate(nullptr, &dd, nullptr);
    dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
    dd->SetDisplayMode(Checking::kWidth, Checking::kHeight, 8);

    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i) entries[i] = {std::uint8_t(i + 1), std::uint8_t(255 - i), std::uint8_t(i * 5), 0};
    IDirectDrawPalette* palettes[3] = {};
    dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palettes[0], nullptr);
    for (int i = 0; i < 8; ++i) entries[i * 3].peGreen ^= 0x55;  // some colours change
    dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palettes[1], nullptr);
    for (PALETTEENTRY& e : entries) e.peFlags = 1;  // no colour changes
    dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palettes[2], nullptr);

    IDirectDrawSurface *primary = nullptr, *back = nullptr;
    const auto makeChain = [&] {
        ASSERT_TRUE(MakeFlipChain(dd, primary, back));
        primary->SetPalette(palettes[0]);
    };
    makeChain();
    // Two pictures to copy from, one with a key; few indexes, so copies and
    // fills often leave pixels as they were.
    IDirectDrawSurface* sources[2] = {};
    for (IDirectDrawSurface*& source : sources) {
        const DDSURFACEDESC off = OffscreenSurfaceDesc(12, 10);
        dd->CreateSurface(&off, &source, nullptr);
    }
    DDCOLORKEY key{3, 3};
    sources[1]->SetColorKey(DDCKEY_SRCBLT, &key);

    std::mt19937 random(2024);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const auto somePage = [&] { return pick(2) ? primary : back; };
    // For each output, how many presents showed something else than the
    // page, and the first of them.
    struct Missed {
        int count = 0;
        std::string first;
        void Note(const std::string& wrong, int step) {
            if (wrong.empty()) return;
            if (count++ == 0) first = wrong + " at step " + std::to_string(step);
        }
    } texture, window, records;
    int presents = 0;
    for (int step = 0; step < 20000; ++step) {
        switch (pick(12)) {
        case 0:
        case 1:
        case 2: {  // a copy of part of a picture, plain or keyed
            IDirectDrawSurface* source = sources[pick(2)];
            if (pick(4) == 0)
                for (std::uint8_t& p : source->MutablePixels()) p = std::uint8_t(pick(5));
            const int left = pick(12), top = pick(10);
            const TRect part{left, top, left + 1 + pick(12 - left), top + 1 + pick(10 - top)};
            const DWORD flags = pick(2) ? DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT : DDBLTFAST_WAIT;
            somePage()->BltFast(DWORD(pick(Checking::kWidth - 11)), DWORD(pick(Checking::kHeight - 9)), source, &part,
                                flags);
            break;
        }
        case 3: {  // a fill of a few rows
            DDBLTFX fx{};
            fx.dwSize = DDBLTFX_SIZE;
            fx.dwFillColor = DWORD(pick(5));
            const int left = pick(Checking::kWidth), top = pick(Checking::kHeight);
            TRect r{left, top, left + 1 + pick(Checking::kWidth - left), std::min(Checking::kHeight, top + 1 + pick(4))};
            somePage()->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
            break;
        }
        case 4: {  // GDI draws a few pixels
            IDirectDrawSurface* page = somePage();
            HDC dc = nullptr;
            ASSERT_EQ(page->GetDC(&dc), DD_OK);
            for (int i = 0; i < 3; ++i) dc->pixels[std::size_t(pick(Checking::kWidth * Checking::kHeight))] = std::uint8_t(pick(5));
            page->ReleaseDC(dc);
            break;
        }
        case 5:
        case 6: primary->Flip(nullptr, DDFLIP_WAIT); break;
        case 7: primary->SetPalette(palettes[pick(3)]); break;
        case 8:
            if (pick(20) == 0) {  // the chain made anew, or the mode given back and set again
                if (pick(2)) {
                    primary->Release();
                    makeChain();
                } else {
                    dd->RestoreDisplayMode();
                    window.Note(checking.PresentWindow(), step);
                    texture.Note(checking.PresentTexture(), step);
                    dd->SetDisplayMode(Checking::kWidth, Checking::kHeight, 8);
                }
            }
            break;
        default:
            ++presents;
            switch (pick(3)) {
            case 0: texture.Note(checking.PresentTexture(), step); break;
            case 1: window.Note(checking.PresentWindow(), step); break;
            default: records.Note(checking.TakeEachPage(), step); break;
            }
            break;
        }
    }
    EXPECT_EQ(texture.count, 0) << texture.first;
    EXPECT_EQ(window.count, 0) << window.first;
    EXPECT_EQ(records.count, 0) << records.first;
    EXPECT_GT(presents, 4000);
    for (IDirectDrawSurface* source : sources) source->Release();
    for (IDirectDrawPalette* palette : palettes) palette->Release();
    primary->Release();
    dd->RestoreDisplayMode();
    dd->Release();
    backend::SetCurrent(nullptr);
}

}  // namespace
