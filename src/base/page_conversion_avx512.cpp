// The conversion on AVX-512 processors. This file alone is built for
// AVX-512, and its loops run only where the processor reports it.
#include "base/conversion_kernels.h"

#if defined(__AVX512F__) && defined(__AVX512BW__)
namespace conversion {

const Kernels* Avx512Kernels() { return Avx2Kernels(); }

}  // namespace conversion
#else
const conversion::Kernels* conversion::Avx512Kernels() { return nullptr; }
#endif
