// The board archive reader over a file: reads at an offset, and zlib's raw
// inflate fed from the file a piece at a time.
#include "archive/board_archive.h"

#if ZENTIL_HAVE_ZLIB

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/file_names.h"

#ifdef _WIN32
#include <io.h>
// Archives past 2 GiB are told apart from cut ones there too.
#define lseek _lseeki64
#define fstat _fstat64
using FileInfo = struct _stat64;
#else
using FileInfo = struct stat;
#endif

namespace archive {
namespace {

// The descriptor, closed on the way out.
class File {
public:
    explicit File(int fd) : fd_(fd) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

// Exactly `into.size()` bytes from `at`.
bool ReadAt(int fd, std::uint64_t at, std::span<std::uint8_t> into) {
    if (::lseek(fd, static_cast<decltype(::lseek(fd, 0, SEEK_CUR))>(at), SEEK_SET) < 0) return false;
    for (std::size_t got = 0; got < into.size();) {
        const std::size_t piece = std::min<std::size_t>(into.size() - got, std::size_t(1) << 30);
        const auto n = ::read(fd, into.data() + got, static_cast<unsigned>(piece));
        if (n <= 0) return false;
        got += std::size_t(n);
    }
    return true;
}

// Inflates the `length` bytes of raw deflate data at `at` into `into`: whole
// when the data ends within them, filling `got` bytes. One byte more than
// `into` holds stops it, so a bomb goes no further.
bool InflateAt(int fd, std::uint64_t at, std::uint64_t length, std::span<std::uint8_t> into, std::uint64_t& got) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    std::vector<std::uint8_t> piece(std::size_t(1) << 16);
    std::uint8_t beyond = 0;
    stream.next_out = into.data();
    stream.avail_out = uInt(into.size());  // a board file is far below 4 GiB
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.avail_in == 0 && length > 0) {
            const std::size_t n = std::size_t(std::min<std::uint64_t>(length, piece.size()));
            if (!ReadAt(fd, at, std::span(piece).first(n))) break;
            at += n;
            length -= n;
            stream.next_in = piece.data();
            stream.avail_in = uInt(n);
        }
        if (stream.avail_out == 0) {
            stream.next_out = &beyond;  // room for the one byte too many
            stream.avail_out = 1;
        }
        status = inflate(&stream, Z_NO_FLUSH);
        if (stream.next_out == &beyond + 1) break;
        if (status == Z_BUF_ERROR && stream.avail_in == 0 && length > 0) status = Z_OK;  // more to read
    }
    const bool beyondUsed = stream.next_out == &beyond + 1;
    got = beyondUsed ? into.size() + 1 : stream.total_out;
    inflateEnd(&stream);
    return status == Z_STREAM_END && !beyondUsed;
}

}  // namespace

BoardArchive ReadBoardArchive(const std::string& path) {
    const File file(files::OpenToRead(path));
    if (file.fd() < 0) return {{}, 0, std::strerror(errno), {}};
    FileInfo info{};
    // A device or a pipe would feed the reading for ever.
    const bool plain = ::fstat(file.fd(), &info) == 0 && S_ISREG(info.st_mode);
    ArchiveReading reading(plain ? std::uint64_t(info.st_size) : 0);
    for (Request need = reading.Next(); need.kind != Request::Kind::Done; need = reading.Next()) {
        std::uint64_t got = 0;
        bool whole = false;
        if (need.kind == Request::Kind::Read) {
            whole = ReadAt(file.fd(), need.at, reading.Destination());
            got = need.length;
        } else {
            whole = InflateAt(file.fd(), need.at, need.length, reading.Destination(), got);
        }
        reading.Filled(whole, got);
    }
    return {reading.TakeFiles(), reading.Entries(), reading.Refusal(), reading.EntryNames()};
}

}  // namespace archive

#else

namespace archive {

BoardArchive ReadBoardArchive(const std::string&) { return {{}, 0, "this build opens board folders only", {}}; }

}  // namespace archive

#endif
