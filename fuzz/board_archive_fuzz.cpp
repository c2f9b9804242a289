// libFuzzer target for the board archive reader: any bytes, as an archive on
// disk, are either refused with a reason and nothing held, or give board
// files by their bare names within the bounds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "archive/board_archive.h"
#include "base/board_names.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// One file for the run, rewritten for each input (the reader takes a path),
// removed when the run ends.
const std::string& ArchivePath() {
    static const std::string path = "/tmp/zentil-archive-fuzz-" + std::to_string(::getpid()) + ".zip";
    static const int removed = std::atexit([] { std::remove(path.c_str()); });
    (void)removed;
    return path;
}

bool IsBoardName(const std::string& name) {
    for (std::string_view board : board::kFileNames)
        if (name == board) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(ArchivePath().c_str(), "wb");
    Check(file && std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0);
    const archive::BoardArchive read = archive::ReadBoardArchive(ArchivePath());
    if (!read.refusal.empty()) {
        Check(read.files.empty());
        return 0;
    }
    Check(read.entries <= archive::kMaxEntries && read.files.size() <= read.entries);
    std::uint64_t total = 0;
    for (const auto& [name, bytes] : read.files) {
        Check(IsBoardName(name));
        Check(bytes.size() <= archive::kMaxBoardFile);
        total += bytes.size();
    }
    Check(total <= archive::kMaxBoardFiles);
    return 0;
}
