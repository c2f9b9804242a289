// The text-file reader behind the layout file: buffered POSIX reads, the
// number and line rules of the format, and error codes recorded for Check.
#include "platform/textfile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_names.h"
#include "platform/board_source.h"
#include "platform/exceptions.h"

namespace {

// Large enough that a layout file takes one read, small enough that a file
// of any size costs bounded memory.
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kMaxToken = 32;
constexpr int kEndOfFileByte = 26;

bool IsBlank(int c) { return c >= 0 && c <= 32; }  // 26 never gets here: it ends the file

// Codes for failures of reads and of everything not special to opening. The
// codes the messages name are used where they mean the same; the rest keep
// their errno value, shown as "I/O error N".
int SystemErrorCode(int err) {
    switch (err) {
    case EMFILE:
    case ENFILE: return io_code::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR: return io_code::kAccessDenied;
    case EIO: return io_code::kReadFault;
    default: return err;
    }
}

// A name whose folder is missing is an invalid path, not a missing file.
bool FolderMissing(const std::string& name) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos) return false;
    const std::string folder = slash == 0 ? std::string("/") : name.substr(0, slash);
    struct stat st {};
    return ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

int OpenErrorCode(int err, const std::string& name) {
    switch (err) {
    case ENOENT: return FolderMissing(name) ? io_code::kInvalidFileName : io_code::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return io_code::kInvalidFileName;
    default: return SystemErrorCode(err);
    }
}

bool ConvertDecimal(const char* t, std::size_t n, std::int32_t& out) {
    std::size_t i = 0;
    bool negative = false;
    if (t[0] == '+' || t[0] == '-') {
        negative = t[0] == '-';
        i = 1;
    }
    if (i == n) return false;
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t value = 0;
    for (; i < n; ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        value = value * 10 + std::uint64_t(t[i] - '0');
        if (value > limit) return false;  // also keeps value far from 64-bit overflow
    }
    const std::uint32_t magnitude = std::uint32_t(value);
    out = std::int32_t(negative ? 0u - magnitude : magnitude);
    return true;
}

bool ConvertHex(const char* t, std::size_t n, std::int32_t& out) {
    if (n < 2) return false;
    std::uint64_t value = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const char c = t[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else return false;
        value = value * 16 + std::uint64_t(digit);
        if (value > 0xFFFFFFFFu) return false;
    }
    // Hexadecimal spells the 32 bits themselves: $FFFFFFFF is -1.
    out = std::int32_t(std::uint32_t(value));
    return true;
}

}  // namespace

TextFile::TextFile() = default;

TextFile::~TextFile() { Release(); }

void TextFile::Release() {
    if (fd_ >= 0) ::close(fd_);  // a read-only descriptor has nothing to lose on close
    fd_ = -1;
    memory_ = false;
    atEnd_ = false;
    data_ = nullptr;
    len_ = 0;
    pos_ = 0;
    line_ = 1;
    afterCr_ = false;
    token_.clear();
    tokenLine_ = 0;
}

void TextFile::Open(const std::string& fileName) {
    Release();
    fileName_ = fileName;
    // The system would see a name with a NUL byte as a shorter, other name.
    if (fileName.empty() || fileName.find('\0') != std::string::npos) {
        error_ = io_code::kInvalidFileName;
        return;
    }
    if (board_source::InMemory()) {
        OpenHeld(fileName);
        return;
    }
    int fd;
    // Without waiting: a pipe under the file's name would block the open.
    do fd = files::OpenToRead(fileName);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error_ = OpenErrorCode(errno, fileName);
        return;
    }
    // Linux opens a folder for reading; the original platform refuses it at
    // the open with "File access denied", and so do we. So is anything else
    // that is no plain file: a device such as /dev/zero would feed the line
    // skip for ever, and a pipe may never end.
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (known && !S_ISREG(st.st_mode)) {
        ::close(fd);
        error_ = io_code::kAccessDenied;
        return;
    }
    fd_ = fd;
    // A small file gets a buffer of its own size (one byte more, so that its
    // first read takes it whole); the size is only a hint, a file that grows
    // is read on in further reads.
    std::size_t size = kBufferSize;
    if (known && S_ISREG(st.st_mode) && st.st_size >= 0 && std::uint64_t(st.st_size) < kBufferSize)
        size = std::size_t(st.st_size) + 1;
    buffer_.resize(size);
    data_ = buffer_.data();
}

void TextFile::OpenHeld(const std::string& fileName) {
    const std::vector<std::uint8_t>* held = board_source::HeldFile(fileName);
    if (!held) {
        error_ = io_code::kFileNotFound;  // as for a file missing from the folder
        return;
    }
    memory_ = true;
    data_ = held->data();
    len_ = held->size();
}

void TextFile::OpenMemory(std::span<const std::uint8_t> data) {
    Release();
    fileName_.clear();
    memory_ = true;
    data_ = data.data();
    len_ = data.size();
}

bool TextFile::IsOpen() const { return fd_ >= 0 || memory_; }

bool TextFile::EnsureOpen() {
    if (IsOpen()) return true;
    error_ = io_code::kFileNotOpen;
    return false;
}

bool TextFile::Fill() {
    if (atEnd_ || memory_) {
        atEnd_ = true;
        return false;
    }
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n > 0) {
            data_ = buffer_.data();
            len_ = std::size_t(n);
            pos_ = 0;
            return true;
        }
        if (n == 0) {
            atEnd_ = true;
            return false;
        }
        if (errno == EINTR) continue;
        // Not the end: this operation stops as if it were, the next one asks again.
        error_ = SystemErrorCode(errno);
        return false;
    }
}

int TextFile::PeekByte() {
    if (pos_ == len_ && !Fill()) return -1;
    const int c = data_[pos_];
    if (c == kEndOfFileByte) {
        atEnd_ = true;
        pos_ = len_;
        return -1;
    }
    return c;
}

void TextFile::Consume() {
    const std::uint8_t c = data_[pos_++];
    // An LF right after a CR belongs to the same line end.
    if (c == '\r' || (c == '\n' && !afterCr_)) ++line_;
    afterCr_ = c == '\r';
}

int TextFile::ReadByte() {
    const int c = PeekByte();
    if (c >= 0) Consume();
    return c;
}

std::int32_t TextFile::ReadInteger() {
    if (!EnsureOpen()) return 0;
    int c;
    while (IsBlank(c = PeekByte())) Consume();
    token_.clear();
    tokenLine_ = line_;
    if (c < 0) return 0;

    // The byte that ends the token stays for the next number or line skip.
    char token[kMaxToken];
    std::size_t n = 0;
    while (n < kMaxToken && (c = PeekByte()) > 32) {
        token[n++] = char(c);
        Consume();
    }
    token_.assign(token, n);
    std::int32_t value = 0;
    const bool ok = token[0] == '$' ? ConvertHex(token, n, value) : ConvertDecimal(token, n, value);
    if (!ok) {
        // A refused token reads as 0; the line's check reports it anyway.
        error_ = io_code::kInvalidNumeric;
        return 0;
    }
    return value;
}

void TextFile::SkipLine() {
    if (!EnsureOpen()) return;
    int c;
    while ((c = ReadByte()) >= 0) {
        if (c == '\r') {
            if (PeekByte() == '\n') Consume();
            return;
        }
    }
}

void TextFile::Close() {
    if (!EnsureOpen()) return;
    Release();
}

void TextFile::Check() {
    if (error_) {
        const int code = error_;
        error_ = 0;
        EInOutError error(code);
        error.SetFileName(fileName_);
        throw error;
    }
}
