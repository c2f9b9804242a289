// The archive writer of builds without a compression library (the page's
// WebAssembly): every entry stored as it is, with its CRC, under a fixed
// date, so the same files always give the same archive.
#include "archive/zip_writer.h"

#if !ZENTIL_HAVE_LIBZIP && !ZENTIL_HAVE_ZLIB

#include <array>
#include <limits>
#include <stdexcept>

namespace archive {
namespace {

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// 1 January 1980, the earliest date the format has: the files' own dates
// are not the board's.
constexpr std::uint32_t kDosTime = 0, kDosDate = (1 << 5) | 1;
constexpr std::uint32_t kUtf8Names = 1 << 11;
constexpr const char* kTooLarge = "cannot make the archive: it would need the 64-bit format";

// The fields a local header and a directory entry share, from "version
// needed" to the extra field's length.
void PutCommon(std::vector<std::uint8_t>& out, const ZipEntry& entry, std::uint32_t crc) {
    Put16(out, 10);  // version needed: stored entries
    Put16(out, kUtf8Names);
    Put16(out, 0);   // stored
    Put16(out, kDosTime);
    Put16(out, kDosDate);
    Put32(out, crc);
    Put32(out, std::uint32_t(entry.bytes.size()));
    Put32(out, std::uint32_t(entry.bytes.size()));
    Put16(out, std::uint32_t(entry.name.size()));
    Put16(out, 0);
}

}  // namespace

std::vector<std::uint8_t> ZipFiles(std::span<const ZipEntry> entries) {
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint8_t> out, directory;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry& entry = entries[i];
        for (std::size_t j = 0; j < i; ++j)
            if (entries[j].name == entry.name)
                throw std::runtime_error("cannot make the archive: " + entry.name + " is given twice");
        if (entry.bytes.size() >= kMost || entry.name.size() > 0xFFFF || out.size() + entry.bytes.size() >= kMost ||
            i >= 0xFFFF)
            throw std::runtime_error(kTooLarge);
        const std::uint32_t crc = Crc32(entry.bytes);
        const std::uint32_t offset = std::uint32_t(out.size());
        Put32(out, 0x04034b50);
        PutCommon(out, entry, crc);
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
        Put32(directory, 0x02014b50);
        Put16(directory, 20);  // made by: version 2.0, MS-DOS attributes
        PutCommon(directory, entry, crc);
        Put16(directory, 0);   // comment length
        Put16(directory, 0);   // disk
        Put16(directory, 0);   // internal attributes
        Put32(directory, 0);   // external attributes
        Put32(directory, offset);
        directory.insert(directory.end(), entry.name.begin(), entry.name.end());
    }
    if (out.size() + directory.size() >= kMost) throw std::runtime_error(kTooLarge);
    const std::uint32_t directoryAt = std::uint32_t(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, std::uint32_t(entries.size()));
    Put16(out, std::uint32_t(entries.size()));
    Put32(out, std::uint32_t(directory.size()));
    Put32(out, directoryAt);
    Put16(out, 0);
    return out;
}

}  // namespace archive

#endif
