// The one table of board archives every program is held to: good ones,
// which play as their folder does, and each hostile kind with the reason
// every program gives for it. The native tests build them in memory;
// zentil-archive-cases writes them out for the Windows build under Wine and
// for the page.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace archive_cases {

using Bytes = std::vector<std::uint8_t>;

struct Case {
    const char* name;
    std::function<Bytes()> make;
    const char* reason;  // as told after the archive's name; "" for a good one
};

// Every case, the good ones first, made of the board in `demo`.
std::vector<Case> Cases(const std::filesystem::path& demo);

// An archive of `files` (name, bytes, stored), in the order given.
struct File {
    std::string name;
    Bytes bytes;
    bool stored = false;
};
Bytes Zip(const std::vector<File>& files);

// The board in `demo` as files under `folder` ("" for the archive's top,
// else "NAME/"), the layout first.
std::vector<File> BoardFiles(const std::filesystem::path& demo, const std::string& folder = "");

// Where ZipFiles puts what, in an archive without a comment: the end
// record, and entry n's central record and local header.
std::uint32_t Get32(const Bytes& z, std::size_t at);
std::size_t EndRecord(const Bytes& z);
std::size_t Central(const Bytes& z, int n);
std::size_t Local(const Bytes& z, int n);

// Field offsets in the central record and the local header; patches go to
// both records, so no reader can take the one and miss the other.
struct Field {
    std::size_t central, local;
};
inline constexpr Field kFlags{8, 6}, kMethod{10, 8}, kCrc{16, 14}, kSize{24, 22}, kName{46, 30};
std::uint32_t Recorded32(const Bytes& z, int n, Field f);
void Patch32(Bytes& z, int n, Field f, std::uint32_t v);

// The place of `name` among the board's files.
int Index(std::string_view name);

}  // namespace archive_cases
