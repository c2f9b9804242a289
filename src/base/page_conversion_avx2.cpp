// The conversion on AVX2 processors. This file alone is built for AVX2, and
// its loops run only where the processor reports it.
#include "base/conversion_kernels.h"

#if defined(__AVX2__)
namespace conversion {

// Measured on an AVX2-only processor, gathering eight table entries per
// instruction is half as slow again as eight plain reads, and 32-byte
// stores gain nothing over 16-byte ones: the SSE2 loops serve.
const Kernels* Avx2Kernels() { return Sse2Kernels(); }

}  // namespace conversion
#else
const conversion::Kernels* conversion::Avx2Kernels() { return nullptr; }
#endif
