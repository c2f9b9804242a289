// Our DirectDraw: refused and keyed blits, fills, the flip chain, palettes,
// key matching and reference counting.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "backend/headless/headless.h"
#include "backend/presenter.h"
#include "ddraw/ddraw.h"

namespace {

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
    void MakeChain() {
        DDSURFACEDESC desc{};
        desc.dwSize = DDSURFACEDESC_SIZE;
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.dwBackBufferCount = 1;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
        DDSCAPS caps{DDSCAPS_BACKBUFFER};
        ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
    }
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

// A backend that presents now and then through the real presenter, as the
// screen does, and checks that the frame it shows is the page converted
// whole: what the display did not name must not have changed.
class CheckingBackend : public backend::Headless {
public:
    void ShowPage(const backend::VisiblePage& page) override {
        presenter_.Show(page);
        last_ = page;
    }
    // Returns whether the presented frame matches the visible page.
    bool Present() {
        presenter_.Present();
        if (!last_.pixels) return true;
        for (int i = 0; i < last_.width * last_.height; ++i)
            if (presenter_.Frame()[i] != backend::Presenter::Pixel(last_.palette[last_.pixels[i]])) return false;
        return true;
    }

private:
    backend::Presenter presenter_;
    backend::VisiblePage last_;
};

TEST(DirectDrawChangedAreas, NameEverythingWrittenSinceEachPageWasLastShown) {
    CheckingBackend checking;
    backend::SetCurrent(&checking);
    IDirectDraw* dd = nullptr;
    DirectDrawCreate(nullptr, &dd, nullptr);
    dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
    dd->SetDisplayMode(64, 48, 8);
    DDSURFACEDESC desc{};
    desc.dwSize = DDSURFACEDESC_SIZE;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    IDirectDrawSurface *primary = nullptr, *back = nullptr, *source = nullptr;
    dd->CreateSurface(&desc, &primary, nullptr);
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    primary->GetAttachedSurface(&caps, &back);
    const DDSURFACEDESC off = OffscreenSurfaceDesc(8, 8);
    dd->CreateSurface(&off, &source, nullptr);
    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i) entries[i] = {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 5), 0};
    IDirectDrawPalette* palette = nullptr;
    dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr);
    primary->SetPalette(palette);
    palette->Release();

    std::uint32_t seed = 12345;
    auto next = [&](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    int missed = 0;
    for (int step = 0; step < 20000; ++step) {
        switch (next(5)) {
        case 0:
        case 1: {
            std::fill(source->MutablePixels().begin(), source->MutablePixels().end(), std::uint8_t(next(256)));
            IDirectDrawSurface* target = next(2) ? primary : back;
            target->BltFast(next(57), next(41), source, nullptr, DDBLTFAST_WAIT);
            break;
        }
        case 2: primary->Flip(nullptr, DDFLIP_WAIT); break;
        case 3: {
            DDBLTFX fx{};
            fx.dwSize = DDBLTFX_SIZE;
            fx.dwFillColor = next(256);
            const int top = int(next(48)), left = int(next(64));
            TRect r{left, top, left + 1 + int(next(std::uint32_t(64 - left))), top + 1 + int(next(4))};
            r.Bottom = std::min(r.Bottom, 48);
            (next(2) ? primary : back)->Blt(&r, nullptr, &r, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
            break;
        }
        default: missed += checking.Present() ? 0 : 1; break;
        }
    }
    EXPECT_EQ(missed, 0) << "presents that missed a change outside the named area";
    source->Release();
    primary->Release();
    dd->RestoreDisplayMode();
    dd->Release();
    backend::SetCurrent(nullptr);
}

}  // namespace
