// Rectangle copies and fills on 8-bit rows: whole blocks by memmove, fills
// by memset, and rows by the loops of the widest instruction set at hand.
#include "ddraw/blit.h"

#include <cstdint>
#include <cstring>

#include "base/page_conversion.h"
#include "ddraw/blit_rows.h"

namespace blit {

namespace {

const Kernels* KernelsOf(Level level) {
    switch (level) {
    case Level::Portable: return PortableKernels();
    case Level::Sse2: return Sse2Kernels();
    case Level::Avx2: return Avx2Kernels();
    case Level::Avx512: return Avx512Kernels();
    case Level::Simd128: return Simd128Kernels();
    }
    return nullptr;
}

Level Best() {
    Level best = Level::Portable;
    for (Level level : kLevels)
        if (Supported(level)) best = level;
    return best;
}

// The portable loops until the processor has been asked, so that a blit
// made while other files are still being set up works too.
constexpr Kernels kPortable{CopyRowsPortable, CopyKeyedPortable};
Level current = Level::Portable;
const Kernels* active = &kPortable;
[[maybe_unused]] const bool chosen = UseLevel(Best());

}  // namespace

const Kernels* PortableKernels() { return &kPortable; }

bool Supported(Level level) { return KernelsOf(level) != nullptr && simd::ProcessorHas(level); }

Level CurrentLevel() { return current; }

bool UseLevel(Level level) {
    if (!Supported(level)) return false;
    current = level;
    active = KernelsOf(level);
    conversion::UseLevel(level);
    return true;
}

void Copy(View dest, ConstView source, int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Rows that follow each other without a gap on both sides are one block,
    // and memmove already copies a block as if through a buffer.
    if (dest.pitch == width && source.pitch == width) {
        std::memmove(dest.pixels, source.pixels, std::size_t(width) * std::size_t(height));
        return;
    }
    // Overlapping copies within one surface: walk the rows away from the
    // overlap; each row moves as memmove would move it.
    const auto to = reinterpret_cast<std::uintptr_t>(dest.pixels);
    const auto from = reinterpret_cast<std::uintptr_t>(source.pixels);
    const bool bottomUp = to > from && to < from + std::uintptr_t(source.pitch) * std::uintptr_t(height);
    active->copy(dest, source, width, height, bottomUp);
}

void CopyKeyedPortable(View dest, ConstView source, int width, int height, std::uint8_t key) {
    for (int y = 0; y < height; ++y) {
        std::uint8_t* d = dest.pixels + dest.pitch * y;
        const std::uint8_t* s = source.pixels + source.pitch * y;
        for (int x = 0; x < width; ++x)
            if (s[x] != key) d[x] = s[x];
    }
}

void CopyKeyed(View dest, ConstView source, int width, int height, std::uint8_t key) {
    if (width <= 0 || height <= 0) return;
    // The wide loops read a piece of a row before they write it; that is
    // only the same as one pixel at a time when the source is not being
    // written.
    if (!Disjoint(dest, source, width, height)) return CopyKeyedPortable(dest, source, width, height, key);
    active->copyKeyed(dest, source, width, height, key);
}

void Fill(View dest, int width, int height, std::uint8_t index) {
    if (width <= 0 || height <= 0) return;
    if (dest.pitch == width) {
        std::memset(dest.pixels, index, std::size_t(width) * std::size_t(height));
        return;
    }
    for (int y = 0; y < height; ++y) std::memset(dest.pixels + dest.pitch * y, index, std::size_t(width));
}

}  // namespace blit
