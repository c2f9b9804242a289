// Writing a zip archive in memory with zlib's deflate, for zentil-pack --zip,
// the board maker in the page and the tests' archives; the caller writes the
// bytes out whole.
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
// they are deflated at the best compression unless stored, recorded as
// plain files made on a Unix system, dated 1 January 1980 (the same files
// make the same archive). Throws std::runtime_error saying why when it
// cannot (a name given twice, say). Builds without zlib (the page's)
// store every entry.
std::vector<std::uint8_t> ZipFiles(std::span<const ZipEntry> entries);

}  // namespace archive
