// TBitmap: reads a BMP file in one go, decodes it, and only then replaces
// what the bitmap held, so that a failed load leaves it untouched.
#include "platform/bitmap.h"

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>
#include <span>

#include "base/file_names.h"
#include "platform/board_source.h"
#include "platform/bmp_decode.h"
#include "platform/exceptions.h"

namespace {

// Closes the descriptor on every way out.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The most of a file that a picture of the largest size we take can need:
// 16 Mi pixels of 32 bits, and room for headers, masks and a colour table.
// Bytes beyond it are never part of a picture, so they are not read.
constexpr std::size_t kMaxPictureFile = (std::size_t(64) << 20) + (std::size_t(1) << 20);

// The bytes read: no more than the file held when it was opened. Left
// uninitialised before the read, which fills them (a picture file is read
// whole on every activation, and zeroing it first costs a tenth as much as
// decoding it).
struct FileBytes {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    std::span<const std::uint8_t> View() const { return {bytes.get(), size}; }
};

// The whole file in one read: the pictures are small and the decoder wants
// all of them at once. A folder opens fine on this platform, so it is
// refused by its type.
FileBytes ReadWholeFile(const std::string& fileName) {
    // Without waiting: a pipe under the file's name would block the open.
    const FileDescriptor file{files::OpenToRead(fileName)};
    struct stat info {};
    // Only plain files: a folder, a device or a pipe is no picture file.
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) throw EFOpenError(fileName);

    const std::size_t room = std::min(std::size_t(info.st_size), kMaxPictureFile);
    FileBytes read;
    try {
        read.bytes.reset(new std::uint8_t[room]);
    } catch (const std::bad_alloc&) {
        throw EOutOfResources();
    }
    while (read.size < room) {
        const ssize_t n = ::read(file.fd, read.bytes.get() + read.size, room - read.size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EReadError();
        if (n == 0) break;  // the file shrank since fstat: decode what is there
        read.size += std::size_t(n);
    }
    return read;
}

// A board held in memory: as much of the held file as a picture can use,
// or the folder's message for a file that is not there.
std::span<const std::uint8_t> HeldPicture(const std::string& fileName) {
    const std::vector<std::uint8_t>* held = board_source::HeldFile(fileName);
    if (!held) throw EFOpenError(fileName);
    return std::span(*held).first(std::min(held->size(), kMaxPictureFile));
}

}  // namespace

TBitmap::TBitmap() : palette_(std::make_unique<LogPalette>()) {}
TBitmap::~TBitmap() = default;

void TBitmap::LoadFromFile(const std::string& fileName) {
    try {
        if (board_source::InMemory()) LoadFromMemory(HeldPicture(fileName));
        else LoadFromMemory(ReadWholeFile(fileName).View());
    } catch (Exception& error) {
        // The decoder sees bytes only; the name is known here.
        error.SetFileName(fileName);
        throw;
    }
}

void TBitmap::LoadFromMemory(std::span<const std::uint8_t> data) {
    BmpPicture picture = DecodeBmp(data);
    std::vector<PALETTEENTRY> entries = picture.table;
    // Nothing below can throw: the bitmap changes all at once or not at all.
    // The palette object stays the same, so a handle taken earlier stays valid.
    width_ = picture.width;
    height_ = picture.height;
    indexed_ = picture.indexed;
    table_.swap(picture.table);
    indexes_.swap(picture.indexes);
    colors_.swap(picture.colors);
    palette_->entries.swap(entries);
}

std::span<const std::uint8_t> TBitmap::IndexRow(int y) const {
    if (!indexed_ || y < 0 || y >= height_) return {};
    return {indexes_.data() + std::size_t(y) * std::size_t(width_), std::size_t(width_)};
}

COLORREF TBitmap::PixelColor(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return RGB(0, 0, 0);
    const std::size_t at = std::size_t(y) * std::size_t(width_) + std::size_t(x);
    if (!indexed_) return colors_[at];
    const std::uint8_t index = indexes_[at];
    if (index >= table_.size()) return RGB(0, 0, 0);
    const PALETTEENTRY& e = table_[index];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

HDC TBitmap::Handle() {
    if (!dc_) dc_ = std::make_unique<DeviceContext>();
    dc_->bitmap = this;
    return dc_.get();
}
