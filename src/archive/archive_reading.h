// The rules of a board archive, apart from where its bytes come from: the
// one reader of .zip boards for every build. It asks its holder for the
// bytes it needs, one request at a time (a stretch of the archive, or a
// board file's packed data inflated), so the native programs answer from a
// file with zlib and the page from a Blob with the browser's own inflater,
// and every rule, limit and reason is this file's alone.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/board_source.h"

namespace archive {

// The most a board archive may hold: entries; bytes in one board file as
// its archive records them (the most the program reads of a picture,
// 64 MiB of pixels and 1 MiB of the rest); bytes in all of them together.
inline constexpr std::uint64_t kMaxEntries = 10000;
inline constexpr std::uint64_t kMaxBoardFile = std::uint64_t(65) << 20;
inline constexpr std::uint64_t kMaxBoardFiles = std::uint64_t(128) << 20;

// What the reading asks of the archive's holder next.
struct Request {
    enum class Kind {
        Done,     // nothing more: the reading has its outcome
        Read,     // `length` bytes from `at`, exactly, into Destination()
        Inflate,  // the raw deflate data of `length` bytes from `at`,
                  // inflated into Destination(), which holds the `size`
                  // bytes the entry must give, and not a byte more
    };
    Kind kind = Kind::Done;
    std::uint64_t at = 0;
    std::uint64_t length = 0;
    std::uint64_t size = 0;
};

// One archive's reading, from the start to its outcome. The holder asks
// Next(), answers it by filling Destination() and calling Filled(), and goes
// on until Next() is Done. The archive's directory is read first, a stretch
// of at most a mebibyte at a time; every rule on it is checked over all
// entries before any board file is read; entries that are no board file
// (whose last name part is none of board::kFileNames) are never read.
//
// The first reason met, in this order, refuses it: not a zip or cut short;
// more than kMaxEntries entries; a name that is absolute, has a ".." part, a
// backslash or a NUL; a name twice; an encrypted entry; a board file that is
// a symbolic link; a board file compressed other than stored or deflate; a
// board file over kMaxBoardFile, or all together over kMaxBoardFiles; board
// files in more than one folder or deeper than one; a board file missing
// whose name another entry has in other letter case; a board file whose
// data is not where its header says, that inflates to another size than
// recorded or fails its CRC.
class ArchiveReading {
public:
    // `size`: the archive's length in bytes.
    explicit ArchiveReading(std::uint64_t size);

    const Request& Next() const { return request_; }

    // Where the holder puts what Next() asks for: `length` bytes for a Read,
    // `size` bytes for an Inflate. Valid until Filled().
    std::span<std::uint8_t> Destination() { return destination_; }

    // The request is answered. `whole`: a Read got all its bytes; an
    // Inflate's data ended where it should, filling exactly `got` bytes and
    // giving no more than Destination() holds. False for any failure.
    void Filled(bool whole, std::uint64_t got);

    // Once Done: why the archive is refused (empty when it is not), its
    // number of entries, and its board files by bare name (none when
    // refused).
    const std::string& Refusal() const { return refusal_; }
    std::uint64_t Entries() const { return entries_.size(); }
    // The names of the entries read from the directory, as recorded, in its
    // order: all of them unless a refusal stopped the directory's reading.
    std::vector<std::string> EntryNames() const;
    board_source::Files TakeFiles() { return std::move(files_); }

private:
    struct Entry {
        std::string name;  // as recorded
        std::uint16_t madeBy = 0, flags = 0, method = 0;
        std::uint32_t crc = 0, attributes = 0;
        std::uint64_t packed = 0, size = 0, offset = 0;
    };
    enum class Step { Tail, Locator, WideEnd, Directory, LocalHeader, Data };

    void Ask(Step step, Request::Kind kind, std::uint64_t at, std::uint64_t length, std::uint64_t size = 0);
    void Refuse(std::string reason);
    void FoundEnd(std::span<const std::uint8_t> tail);
    void FoundWideEnd(std::span<const std::uint8_t> record);
    void ReadDirectory(std::span<const std::uint8_t> window);
    void AskDirectory();
    void CheckDirectory();
    void AskBoardFile();
    void FoundLocalHeader(std::span<const std::uint8_t> header);
    void FoundData(bool whole, std::uint64_t got);

    std::uint64_t archiveSize_;
    Request request_;
    Step step_ = Step::Tail;
    std::vector<std::uint8_t> destination_;
    std::string refusal_;
    // The directory: where its records lie, how many it says, those read.
    std::uint64_t directoryAt_ = 0, directoryEnd_ = 0, endRecordAt_ = 0, count_ = 0;
    std::vector<Entry> entries_;
    std::vector<const Entry*> board_;  // the board files, in the directory's order
    std::size_t reading_ = 0;          // the board file being read
    board_source::Files files_;
};

// A CRC-32 (the one zip records) of `bytes`, continuing from `crc`.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

}  // namespace archive
