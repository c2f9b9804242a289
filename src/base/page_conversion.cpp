// The conversion's choice of loops, and the portable loops.
#include "base/page_conversion.h"

#include "base/conversion_kernels.h"
#include "base/row_bands.h"
#include "base/table_lookup.h"

namespace conversion {

namespace {

void ConvertPortable(Indexes from, Frame to, int width, int height, const std::uint32_t* table) {
    const auto& lookup = *reinterpret_cast<const Table*>(table);
    for (int y = 0; y < height; ++y) LookupRow(from.pixels + from.pitch * y, to.pixels + to.pitch * y, width, lookup);
}

constexpr Kernels kPortable{ConvertPortable};

const Kernels* KernelsOf(simd::Level level) {
    switch (level) {
    case simd::Level::Portable: return PortableKernels();
    case simd::Level::Sse2: return Sse2Kernels();
    // Measured on an AVX2-only processor, gathering eight table entries per
    // instruction is half as slow again as eight plain reads, and 32-byte
    // stores gain nothing over 16-byte ones: the wider x86 levels convert
    // with the SSE2 loops (null where the build has none).
    case simd::Level::Avx2:
    case simd::Level::Avx512: return Sse2Kernels();
    // Measured under Node (V8, as in Chromium) on a whole 800 x 600 page: the
    // portable loop, eight plain table reads from one 8-byte read of
    // indexes, takes 0.30 ms; the same reads gathered into 16-byte stores
    // take 0.33 to 0.36 ms, lane extracts instead of the 8-byte read
    // 0.44 ms, and lookups by byte shuffles over the table split into
    // sixteen 16-entry pieces 20 ms. Every way is bound by the one read per
    // index, so the browser's SIMD build converts with the portable loops.
    case simd::Level::Simd128:
#if defined(__wasm_simd128__)
        return PortableKernels();
#else
        return nullptr;
#endif
    }
    return nullptr;
}

simd::Level Best() {
    simd::Level best = simd::Level::Portable;
    for (simd::Level level : simd::kLevels)
        if (Supported(level)) best = level;
    return best;
}

// The portable loops until the processor has been asked, so that a present
// made while other files are still being set up works too.
simd::Level current = simd::Level::Portable;
const Kernels* active = &kPortable;
[[maybe_unused]] const bool chosen = UseLevel(Best());

}  // namespace

const Kernels* PortableKernels() { return &kPortable; }

bool Supported(simd::Level level) { return KernelsOf(level) != nullptr && simd::ProcessorHas(level); }

simd::Level CurrentLevel() { return current; }

bool UseLevel(simd::Level level) {
    if (!Supported(level)) return false;
    current = level;
    active = KernelsOf(level);
    return true;
}

void Convert(Indexes from, Frame to, int width, int height, const Table& table) {
    if (width <= 0 || height <= 0) return;
    // Measured on whole 800 x 600 pages with the second core idle, on a
    // virtual machine whose two cores slow each other down: the caller and
    // the helper together take 0.7 to 0.8 of the time the caller takes
    // alone.
    const Kernels& kernels = *active;
    bands::ForEach(height, bands::BandRows(width), [&](int first, int end) {
        kernels.convert({from.pixels + from.pitch * first, from.pitch}, {to.pixels + to.pitch * first, to.pitch}, width,
                        end - first, table.data());
    });
}

}  // namespace conversion
