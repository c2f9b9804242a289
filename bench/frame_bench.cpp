// Turning the 8-bit page into the 32-bit frame a screen shows: the whole
// page, the few spans one board pointer move changes, and SDL's own
// INDEX8 to 32-bit blit of the page beside them.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "backend/presenter.h"
#include "base/row_bands.h"
#include "bench.h"

namespace {

constexpr int kPageWidth = 800, kPageHeight = 600;

std::vector<std::uint8_t> VisiblePixels(THairForm& form) {
    const auto pixels = form.FScreen->FPrimary->Pixels();
    return {pixels.begin(), pixels.end()};
}

backend::VisiblePage Page(const std::vector<std::uint8_t>& pixels, const std::array<PALETTEENTRY, 256>& palette) {
    return {pixels.data(), kPageWidth, kPageHeight, kPageWidth, palette.data()};
}

// Everything changes when the palette does, so two palettes taken in turn
// make every present a whole one. The conversion shares a whole page's rows
// with a helper thread, so the time that passes is what counts; the CPU
// time then counts both threads.
void PresentWholePages(benchmark::State& state) {
    bench::BoardProgram program;
    const std::vector<std::uint8_t> board = VisiblePixels(program.Form());
    const auto palette = program.Form().FScreen->FDirectDraw->DisplayPalette();
    auto other = palette;
    other[0].peRed ^= 1;
    backend::Presenter presenter;
    const backend::VisiblePage pages[2] = {Page(board, palette), Page(board, other)};
    std::int64_t i = 0;
    for (auto _ : state) {
        const std::vector<TRect> changes = presenter.Present(pages[++i & 1]);
        benchmark::DoNotOptimize(changes.data());
    }
    bench::Check(presenter.Present(pages[++i & 1]) == std::vector<TRect>{{0, 0, kPageWidth, kPageHeight}},
                 "a palette change did not convert the whole page");
}
void BM_PresentFull(benchmark::State& state) { PresentWholePages(state); }
[[maybe_unused]] const bool kPresentFullListed =
    bench::AtEveryBlitLevel("BM_PresentFull", BM_PresentFull, bench::Clock::Wall);

// The same on the calling thread alone, as in a browser without threads:
// what the helper thread gains, and the native floor of the page's own
// whole present (make bench-web).
void BM_PresentFull_OneThread(benchmark::State& state) {
    bands::UseHelper(false);
    PresentWholePages(state);
    bands::UseHelper(true);
}
BENCHMARK(BM_PresentFull_OneThread)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The present that follows one board pointer move, as the SDL backend makes
// it: the display names the rows a move may have changed, and only those
// are compared with what was shown. Moving to and fro between two places
// repeats the same two presents, so they are made once, with the rows the
// display named, before timing starts.
void BM_PresentMove(benchmark::State& state) {
    bench::BoardProgram program;
    THairForm& form = program.Form();
    backend::Headless& display = program.Session().Backend();
    const auto palette = form.FScreen->FDirectDraw->DisplayPalette();
    const std::vector<TPoint> path = bench::MovePath(form);
    std::vector<std::uint8_t> shown[2];
    backend::VisiblePage pages[2];
    for (int k = 0; k < 4; ++k) {  // two rounds, so the second is the steady state
        const TPoint p = path[std::size_t(1 + k % 2)];
        display.TakeShown();
        form.FormMouseMove(nullptr, 0, p.X, p.Y);
        const backend::VisiblePage page = display.TakeShown();
        shown[k % 2].assign(page.pixels, page.pixels + std::size_t(kPageWidth) * kPageHeight);
        pages[k % 2] = page;
        pages[k % 2].pixels = shown[k % 2].data();
        pages[k % 2].palette = palette.data();
    }
    bench::Check(shown[0] != shown[1], "two moves showed the same page");
    bench::Check(pages[0].changeKnown && pages[1].changeKnown, "the display named no change");
    backend::Presenter presenter;
    presenter.Present(Page(shown[1], palette));
    std::int64_t i = 0;
    for (auto _ : state) {
        const std::vector<TRect> changes = presenter.Present(pages[i++ & 1]);
        benchmark::DoNotOptimize(changes.data());
    }
    // The named rows must have held every change: the frame is the page.
    backend::Presenter full;
    full.Present(Page(shown[(i - 1) & 1], palette));
    bench::Check(std::equal(full.Frame(), full.Frame() + kPageWidth * kPageHeight, presenter.Frame()),
                 "presenting only the named rows lost a change");
}
[[maybe_unused]] const bool kPresentMoveListed = bench::AtEveryBlitLevel("BM_PresentMove", BM_PresentMove);

void BM_Present_SDL(benchmark::State& state) {
    bench::BoardProgram program;
    const bench::Palette palette = bench::DisplayPalette(program.Form());
    const bench::Surface page = bench::Copy8(*program.Form().FScreen->FPrimary, palette.get());
    const bench::Surface frame(SDL_CreateRGBSurfaceWithFormat(0, kPageWidth, kPageHeight, 32, SDL_PIXELFORMAT_RGB888));
    bench::Check(frame != nullptr, "SDL_CreateRGBSurfaceWithFormat");
    for (auto _ : state) {
        SDL_BlitSurface(page.get(), nullptr, frame.get(), nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Present_SDL)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
