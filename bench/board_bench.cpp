// The board's drawing beside memcpy of a page and beside SDL's blits of the
// same pictures to the same places: a whole board composite, and one
// pointer move, the latter also beside the plain copy of the bytes it
// moves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench.h"

namespace {

constexpr int kPageWidth = 800, kPageHeight = 600;
constexpr std::size_t kPageBytes = std::size_t(kPageWidth) * kPageHeight;

void Memcpy(benchmark::State& state, std::size_t bytes) {
    std::vector<std::uint8_t> from(bytes, 7), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void BM_MemcpyPage(benchmark::State& state) { Memcpy(state, kPageBytes); }
BENCHMARK(BM_MemcpyPage)->Unit(benchmark::kMicrosecond);

// The machine's copy speed, for the report's header: the 32-bit frame a
// screen shows, four times the page.
void BM_MemcpyFrame(benchmark::State& state) { Memcpy(state, kPageBytes * 4); }
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DrawBoard(benchmark::State& state) {
    bench::BoardProgram program;
    THairForm& form = program.Form();
    for (auto _ : state) {
        form.DrawBoard();
        benchmark::ClobberMemory();
    }
}
[[maybe_unused]] const bool kDrawBoardListed = bench::AtEveryBlitLevel("BM_DrawBoard", BM_DrawBoard);

SDL_Rect Sdl(const TRect& r) { return {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top}; }

void Blit(SDL_Surface* from, const SDL_Rect* rect, SDL_Surface* to, int x, int y) {
    // SDL writes the clipped rectangle back into the destination rectangle,
    // so each call gets a fresh one.
    SDL_Rect at{x, y, 0, 0};
    SDL_BlitSurface(from, rect, to, &at);
}

// The board composite with SDL: the same tiles, corner picture, keyed hair
// shapes, pointer (save under, keyed draw) and page copy, to the same
// rectangles, all taken from the form.
struct SdlBoard {
    explicit SdlBoard(THairForm& form)
        : palette(bench::DisplayPalette(form)),
          back(bench::Blank8(kPageWidth, kPageHeight, palette.get())),
          primary(bench::Blank8(kPageWidth, kPageHeight, palette.get())),
          texture(bench::Copy8(*form.FTextureSurface, palette.get())),
          brko(bench::Copy8(*form.FBrkoSurface, palette.get())),
          brki(bench::Copy8(*form.FBrkiSurface, palette.get())),
          pointer(bench::Copy8(*form.FBoardCursor->FImage, palette.get())),
          save(bench::Blank8(form.FBoardCursor->FWidth, form.FBoardCursor->FHeight, palette.get())),
          form(form) {
        bench::KeyWithRle(brki.get(), form.FBrkiSurface->KeyIndex());
        bench::KeyWithRle(pointer.get(), form.FBoardCursor->FImage->KeyIndex());
    }

    void Draw() {
        const int tw = form.FTextureWidth, th = form.FTextureHeight;
        for (int y = 0; y < kPageHeight; y += th)
            for (int x = 0; x < kPageWidth; x += tw) {
                const SDL_Rect tile{0, 0, std::min(tw, kPageWidth - x), std::min(th, kPageHeight - y)};
                Blit(texture.get(), &tile, back.get(), x, y);
            }
        const SDL_Rect corner{0, 0, form.FBrkoWidth, form.FBrkoHeight};
        Blit(brko.get(), &corner, back.get(), 0, 0);
        for (const THairItem& hair : form.FHairs) {
            const SDL_Rect a = Sdl(hair.ShapeA), b = Sdl(hair.ShapeB);
            Blit(brki.get(), &a, back.get(), hair.PosA.X, hair.PosA.Y);
            Blit(brki.get(), &b, back.get(), hair.PosB.X, hair.PosB.Y);
            if (hair.Toggled) Blit(brki.get(), &a, back.get(), hair.PosToggled.X, hair.PosToggled.Y);
        }
        const TRkSprite& cursor = *form.FBoardCursor;
        const SDL_Rect under{cursor.FX, cursor.FY, cursor.FWidth, cursor.FHeight};
        Blit(back.get(), &under, save.get(), 0, 0);
        Blit(pointer.get(), nullptr, back.get(), cursor.FX, cursor.FY);
        Blit(back.get(), nullptr, primary.get(), 0, 0);
    }

    bench::Palette palette;
    bench::Surface back, primary, texture, brko, brki, pointer, save;
    THairForm& form;
};

void BM_DrawBoard_SDL(benchmark::State& state) {
    bench::BoardProgram program;
    SdlBoard board(program.Form());
    // Same composite, same pixels: anything else would compare unlike work.
    board.Draw();
    program.Form().DrawBoard();
    const IDirectDrawSurface& ours = *program.Form().FScreen->FPrimary;
    bool same = true;
    for (int y = 0; y < kPageHeight && same; ++y)
        same = std::memcmp(static_cast<const std::uint8_t*>(board.primary->pixels) + y * board.primary->pitch,
                           ours.Row(y).data(), kPageWidth) == 0;
    bench::Check(same, "the SDL composite differs from the board");
    for (auto _ : state) {
        board.Draw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawBoard_SDL)->Unit(benchmark::kMicrosecond);

void BM_BoardMove(benchmark::State& state) {
    bench::BoardProgram program;
    THairForm& form = program.Form();
    const std::vector<TPoint> path = bench::MovePath(form);
    std::size_t step = 0;
    for (auto _ : state) {
        const TPoint p = path[++step % path.size()];
        form.FormMouseMove(nullptr, 0, p.X, p.Y);
        benchmark::ClobberMemory();
    }
}
[[maybe_unused]] const bool kBoardMoveListed = bench::AtEveryBlitLevel("BM_BoardMove", BM_BoardMove);

// The machine's floor for a move: the bytes of its three pointer-sized
// rectangles (put back what was under the pointer, save what will be under
// it, draw it) copied row by row, between the same places of a page and the
// pointer's own buffers, with no key and no clipping. The rows go in
// 16-byte memcpy pieces, which the compiler makes single moves: a library
// call per 48-byte row would cost more than its bytes. SDL's blits of the
// same rectangles swing by twice between runs; this copy is steady, so the
// move's target is held against it.
void BM_BoardMove_Memcpy(benchmark::State& state) {
    bench::BoardProgram program;
    THairForm& form = program.Form();
    const TRkSprite& cursor = *form.FBoardCursor;
    const std::size_t w = std::size_t(cursor.FWidth), h = std::size_t(cursor.FHeight);
    std::vector<std::uint8_t> page(form.FScreen->FBack->Pixels().begin(), form.FScreen->FBack->Pixels().end());
    std::vector<std::uint8_t> save(w * h), pointer(cursor.FImage->Pixels().begin(), cursor.FImage->Pixels().end());
    const auto copy = [&](std::uint8_t* to, std::size_t toPitch, const std::uint8_t* from, std::size_t fromPitch) {
        for (std::size_t y = 0; y < h; ++y) {
            std::uint8_t* t = to + y * toPitch;
            const std::uint8_t* f = from + y * fromPitch;
            std::size_t x = 0;
            for (; x + 16 <= w; x += 16) std::memcpy(t + x, f + x, 16);
            if (x < w) std::memcpy(t + x, f + x, w - x);
        }
    };
    const std::vector<TPoint> path = bench::MovePath(form);
    const auto at = [&](TPoint p) { return page.data() + std::size_t(p.Y) * kPageWidth + std::size_t(p.X); };
    TPoint under = path[0];
    std::size_t step = 0;
    for (auto _ : state) {
        copy(at(under), kPageWidth, save.data(), w);
        under = path[++step % path.size()];
        copy(save.data(), w, at(under), kPageWidth);
        copy(at(under), kPageWidth, pointer.data(), w);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(3 * w * h));
}
BENCHMARK(BM_BoardMove_Memcpy)->Unit(benchmark::kMicrosecond);

// The pointer's part of a move with SDL: put back what was under it, save
// what will be under it, draw it keyed.
void BM_BoardMove_SDL(benchmark::State& state) {
    bench::BoardProgram program;
    THairForm& form = program.Form();
    const TRkSprite& cursor = *form.FBoardCursor;
    const bench::Palette palette = bench::DisplayPalette(form);
    const bench::Surface page = bench::Copy8(*form.FScreen->FBack, palette.get());
    const bench::Surface pointer = bench::Copy8(*cursor.FImage, palette.get());
    const bench::Surface save = bench::Blank8(cursor.FWidth, cursor.FHeight, palette.get());
    bench::KeyWithRle(pointer.get(), cursor.FImage->KeyIndex());
    SDL_Rect under{cursor.FX, cursor.FY, cursor.FWidth, cursor.FHeight};
    Blit(page.get(), &under, save.get(), 0, 0);
    Blit(pointer.get(), nullptr, page.get(), under.x, under.y);
    const SDL_Rect whole{0, 0, cursor.FWidth, cursor.FHeight};
    const std::vector<TPoint> path = bench::MovePath(form);
    std::size_t step = 0;
    for (auto _ : state) {
        Blit(save.get(), &whole, page.get(), under.x, under.y);
        const TPoint p = path[++step % path.size()];
        under = {p.X, p.Y, cursor.FWidth, cursor.FHeight};
        Blit(page.get(), &under, save.get(), 0, 0);
        Blit(pointer.get(), nullptr, page.get(), p.X, p.Y);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BoardMove_SDL)->Unit(benchmark::kMicrosecond);

}  // namespace
