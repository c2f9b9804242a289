// Writing a zip archive in memory, for zentil-pack --zip, the board maker in
// the page and the tests' archives; the caller writes the bytes out whole.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace archive {

struct ZipEntry {
    std::string name;                    // as recorded, whatever it holds
    std::span<const std::uint8_t> bytes;
    bool stored = false;                 // kept as they are instead of deflated
};

// The archive holding `entries` in the order given, each under its name;
// they are deflated at the best compression unless stored. Throws
// std::runtime_error with the reason when it refuses (a name given twice,
// say). Builds without a compression library (the page's) store every entry.
std::vector<std::uint8_t> ZipFiles(std::span<const ZipEntry> entries);

}  // namespace archive
