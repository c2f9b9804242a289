// The processor's name for the report's header: the kernel's model name,
// else the brand string the processor gives itself.
#include <fstream>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "bench.h"

namespace bench {

namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string ModelNameFromKernel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        const auto colon = line.find(':');
        if (colon != std::string::npos && Trimmed(line.substr(0, colon)) == "model name")
            return Trimmed(line.substr(colon + 1));
    }
    return {};
}

// cpuid leaves 0x80000002 to 0x80000004 hold the brand string, 16 bytes each.
std::string BrandString() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned int words[12] = {};
    if (__get_cpuid_max(0x80000000, nullptr) < 0x80000004) return {};
    for (unsigned int leaf = 0; leaf < 3; ++leaf) {
        unsigned int* w = words + 4 * leaf;
        __get_cpuid(0x80000002 + leaf, &w[0], &w[1], &w[2], &w[3]);
    }
    const char* text = reinterpret_cast<const char*>(words);
    std::string brand(text, sizeof words);
    return Trimmed(brand.substr(0, brand.find('\0')));
#else
    return {};
#endif
}

}  // namespace

std::string ProcessorName() {
    std::string name = ModelNameFromKernel();
    if (name.empty()) name = BrandString();
    return name.empty() ? "an unnamed processor" : name;
}

}  // namespace bench
