// Activation beside SDL doing the same: the two title pictures loaded and
// converted, two pages made and the palette set.
#include <benchmark/benchmark.h>

#include "bench.h"

namespace {

// Screen, title palette, title pictures and layout, with the files in the
// page cache. Deactivation, which frees it all again, is not timed.
void BM_Activate(benchmark::State& state) {
    bench::InFolder in(bench::ContentDir());
    HeadlessSession session;
    session.Start();
    THairForm& form = session.Form();
    bench::Check(form.FTitleCursor && form.FTitleCursor->FImage && session.Backend().Messages().empty(),
                 "activation did not load the title");
    for (auto _ : state) {
        state.PauseTiming();
        form.FormDeactivate(nullptr);
        state.ResumeTiming();
        form.FormActivate(nullptr);
        benchmark::ClobberMemory();
    }
}
[[maybe_unused]] const bool kActivateListed = bench::AtEveryBlitLevel("BM_Activate", BM_Activate);

// What our activation does, with SDL: the two title pictures read and
// converted to 8-bit pixels under the title sheet's palette, the two
// 800 x 600 8-bit pages made (SDL clears new pixels to index 0), and the
// sheet's palette set on them. (Converting to a 32-bit display format
// instead would make SDL look up every pixel's colour, work our 8-bit
// display never does.) Where the two differ: our activation also reads the
// title sheet a second time for the palette alone, reads the layout file,
// makes the pointer's two save-under surfaces and tells the backend of the
// page; it makes the back page's pixels at its first draw, not here, where
// SDL makes them.
void BM_Activate_SDL(benchmark::State& state) {
    bench::InFolder in(bench::ContentDir());
    for (auto _ : state) {
        bench::Surface sheet(SDL_LoadBMP("napis.bmp"));
        bench::Surface pointer(SDL_LoadBMP("kurzor1.bmp"));
        bench::Check(sheet && pointer && sheet->format->palette, "SDL_LoadBMP");
        bench::Surface shownSheet(SDL_ConvertSurface(sheet.get(), sheet->format, 0));
        bench::Surface shownPointer(SDL_ConvertSurface(pointer.get(), sheet->format, 0));
        bench::Check(shownSheet && shownPointer, "SDL_ConvertSurface");
        const SDL_Palette& colours = *sheet->format->palette;
        bench::Palette palette(SDL_AllocPalette(256));
        bench::Check(palette && SDL_SetPaletteColors(palette.get(), colours.colors, 0, colours.ncolors) == 0,
                     "SDL_SetPaletteColors");
        const bench::Surface primary = bench::Blank8(800, 600, palette.get());
        const bench::Surface back = bench::Blank8(800, 600, palette.get());
        benchmark::DoNotOptimize(shownPointer->pixels);
        benchmark::DoNotOptimize(back->pixels);
    }
}
BENCHMARK(BM_Activate_SDL)->Unit(benchmark::kMicrosecond);

}  // namespace
