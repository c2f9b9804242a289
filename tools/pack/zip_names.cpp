// A zip's central directory, walked for its names: the end record (found
// from the file's end, behind a comment of up to 65535 bytes) gives where
// the directory begins and how many records it holds; each record gives
// its name's length and the lengths of what follows the name.
#include "zip_names.h"

#include <algorithm>
#include <cstdint>
#include <fstream>


namespace pack {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kRecordSignature = 0x02014b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kRecordSize = 46;
constexpr std::size_t kLongestComment = 65535;

std::uint32_t Le(const std::vector<char>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + std::size_t(i)]);
    return v;
}

bool ReadAt(std::ifstream& in, std::uint64_t at, std::vector<char>& into) {
    in.seekg(std::streamoff(at));
    return in.read(into.data(), std::streamsize(into.size())) && std::size_t(in.gcount()) == into.size();
}

}  // namespace

std::vector<std::string> ZipEntryNames(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::uint64_t size = std::uint64_t(in.tellg());
    if (size < kEndSize) return {};
    std::vector<char> tail(std::size_t(std::min<std::uint64_t>(size, kEndSize + kLongestComment)));
    if (!ReadAt(in, size - tail.size(), tail)) return {};
    std::size_t end = tail.size() - kEndSize + 1;
    do {
        if (end-- == 0) return {};
    } while (Le(tail, end, 4) != kEndSignature);
    const std::uint32_t count = Le(tail, end + 10, 2), length = Le(tail, end + 12, 4), start = Le(tail, end + 16, 4);
    // The zip64 marks, and a directory that would not fit before its end record.
    if (count == 0xFFFF || start == 0xFFFFFFFF || std::uint64_t(start) + length > size - tail.size() + end) return {};
    std::vector<char> directory(length);
    if (!ReadAt(in, start, directory)) return {};
    std::vector<std::string> names;
    for (std::size_t at = 0; names.size() < count; ) {
        if (at + kRecordSize > directory.size() || Le(directory, at, 4) != kRecordSignature) return {};
        const std::size_t name = Le(directory, at + 28, 2), extra = Le(directory, at + 30, 2),
                          comment = Le(directory, at + 32, 2);
        if (at + kRecordSize + name > directory.size()) return {};
        names.emplace_back(directory.data() + at + kRecordSize, name);
        at += kRecordSize + name + extra + comment;
    }
    return names;
}

}  // namespace pack
