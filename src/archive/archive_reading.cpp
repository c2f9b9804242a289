// The board archive's rules: the end record found past a comment, the
// directory read and checked whole, then each board file read and held
// against what the directory records.
#include "archive/archive_reading.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "base/board_names.h"

namespace archive {
namespace {

constexpr const char* kCutShort = "it is no zip archive, or it is cut short";
// The end record with the longest comment it may have.
constexpr std::uint64_t kLongestTail = 22 + 0xFFFF;
// A stretch of the directory read at once: always more than the longest
// record (46 bytes and three 64 KiB fields).
constexpr std::uint64_t kDirectoryWindow = 1 << 20;

constexpr std::uint32_t kEndSignature = 0x06054b50, kWideEndSignature = 0x06064b50, kLocatorSignature = 0x07064b50,
                        kEntrySignature = 0x02014b50, kLocalSignature = 0x04034b50;
constexpr std::uint16_t kStored = 0, kDeflated = 8;

std::uint64_t Little(std::span<const std::uint8_t> bytes, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[at + std::size_t(i)];
    return value;
}
std::uint16_t Get16(std::span<const std::uint8_t> b, std::size_t at) { return std::uint16_t(Little(b, at, 2)); }
std::uint32_t Get32(std::span<const std::uint8_t> b, std::size_t at) { return std::uint32_t(Little(b, at, 4)); }
std::uint64_t Get64(std::span<const std::uint8_t> b, std::size_t at) { return Little(b, at, 8); }

// A name as a message shows it: control bytes as '?', so the line stays one line.
std::string Named(std::string_view name) {
    std::string shown(name);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return "entry '" + shown + "'";
}

// Absolute on any system (/x, \x, C:x), climbing out with "..", or cut short
// at a NUL by whatever reads it as a C string.
bool PointsOutside(std::string_view name) {
    if (name.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) return true;
    if (name.starts_with('/')) return true;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) return true;
    for (std::size_t start = 0; start <= name.size();) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

std::string_view BareName(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// "" at the top, else the folders with their closing slash.
std::string_view FolderOf(std::string_view name) { return name.substr(0, name.size() - BareName(name).size()); }

bool IsBoardName(std::string_view bare) {
    return std::find(board::kFileNames.begin(), board::kFileNames.end(), bare) != board::kFileNames.end();
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The CRC eight bytes at a time: table k gives a byte's share k bytes
// before the end of the eight, so the eight lookups do not wait on each
// other (a board's texture is tens of megabytes, and the page checks it on
// its one thread).
constexpr std::array<std::array<std::uint32_t, 256>, 8> kCrcTables = [] {
    std::array<std::array<std::uint32_t, 256>, 8> tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t n = 0; n < 256; ++n) tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFF];
    return tables;
}();

}  // namespace

std::vector<std::string> ArchiveReading::EntryNames() const {
    std::vector<std::string> names;
    for (const Entry& e : entries_) names.push_back(e.name);
    return names;
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    const auto& t = kCrcTables;
    std::uint32_t c = ~crc;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        const std::uint32_t low = c ^ (std::uint32_t(bytes[i]) | std::uint32_t(bytes[i + 1]) << 8 |
                                       std::uint32_t(bytes[i + 2]) << 16 | std::uint32_t(bytes[i + 3]) << 24);
        c = t[7][low & 0xFF] ^ t[6][low >> 8 & 0xFF] ^ t[5][low >> 16 & 0xFF] ^ t[4][low >> 24] ^ t[3][bytes[i + 4]] ^
            t[2][bytes[i + 5]] ^ t[1][bytes[i + 6]] ^ t[0][bytes[i + 7]];
    }
    for (; i < bytes.size(); ++i) c = t[0][(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

ArchiveReading::ArchiveReading(std::uint64_t size) : archiveSize_(size) {
    if (size < 22) {
        Refuse(kCutShort);
        return;
    }
    const std::uint64_t tail = std::min(size, kLongestTail);
    Ask(Step::Tail, Request::Kind::Read, size - tail, tail);
}

void ArchiveReading::Ask(Step step, Request::Kind kind, std::uint64_t at, std::uint64_t length, std::uint64_t size) {
    step_ = step;
    request_ = {kind, at, length, size};
    destination_ = std::vector<std::uint8_t>(std::size_t(kind == Request::Kind::Read ? length : size));
}

void ArchiveReading::Refuse(std::string reason) {
    refusal_ = std::move(reason);
    request_ = {};
    destination_ = {};
    files_.clear();
}

void ArchiveReading::Filled(bool whole, std::uint64_t got) {
    if (request_.kind == Request::Kind::Done) return;
    if (step_ == Step::Data) return FoundData(whole, got);
    if (!whole) return Refuse(step_ == Step::LocalHeader ? Named(board_[reading_]->name) + " is damaged" : kCutShort);
    const std::vector<std::uint8_t> bytes = std::move(destination_);
    switch (step_) {
    case Step::Tail: return FoundEnd(bytes);
    case Step::Locator:
        // Where the 64-bit end record lies; the directory ends before it.
        if (Get32(bytes, 0) != kLocatorSignature) return Refuse(kCutShort);
        endRecordAt_ = Get64(bytes, 8);
        if (endRecordAt_ > archiveSize_ || archiveSize_ - endRecordAt_ < 56) return Refuse(kCutShort);
        return Ask(Step::WideEnd, Request::Kind::Read, endRecordAt_, 56);
    case Step::WideEnd: return FoundWideEnd(bytes);
    case Step::Directory: return ReadDirectory(bytes);
    case Step::LocalHeader: return FoundLocalHeader(bytes);
    case Step::Data: break;
    }
}

// The end record, found from the archive's end back past a comment of up to
// 64 KiB, or the 64-bit one where it says to look there. One archive in one
// file: a part of a split one is cut short.
void ArchiveReading::FoundEnd(std::span<const std::uint8_t> tail) {
    std::size_t end = tail.size() - 22 + 1;
    while (end-- > 0)
        if (Get32(tail, end) == kEndSignature && end + 22 + Get16(tail, end + 20) <= tail.size()) break;
    if (end > tail.size()) return Refuse(kCutShort);
    endRecordAt_ = archiveSize_ - tail.size() + end;
    count_ = Get16(tail, end + 10);
    directoryAt_ = Get32(tail, end + 16);
    const std::uint64_t length = Get32(tail, end + 12);
    if (count_ == 0xFFFF || length == 0xFFFFFFFF || directoryAt_ == 0xFFFFFFFF) {
        if (endRecordAt_ < 20) return Refuse(kCutShort);
        return Ask(Step::Locator, Request::Kind::Read, endRecordAt_ - 20, 20);
    }
    const bool oneFile = Get16(tail, end + 4) == 0 && Get16(tail, end + 6) == 0 && Get16(tail, end + 8) == count_;
    if (!oneFile || directoryAt_ + length > endRecordAt_) return Refuse(kCutShort);
    directoryEnd_ = directoryAt_ + length;
    AskDirectory();
}

void ArchiveReading::FoundWideEnd(std::span<const std::uint8_t> record) {
    if (Get32(record, 0) != kWideEndSignature) return Refuse(kCutShort);
    count_ = Get64(record, 32);
    directoryAt_ = Get64(record, 48);
    const std::uint64_t length = Get64(record, 40);
    const bool oneFile = Get32(record, 16) == 0 && Get32(record, 20) == 0 && Get64(record, 24) == count_;
    if (!oneFile || directoryAt_ > endRecordAt_ || length > endRecordAt_ - directoryAt_) return Refuse(kCutShort);
    directoryEnd_ = directoryAt_ + length;
    AskDirectory();
}

void ArchiveReading::AskDirectory() {
    if (count_ > kMaxEntries) return Refuse("it holds more than " + std::to_string(kMaxEntries) + " entries");
    if (entries_.size() == count_) return CheckDirectory();
    if (directoryAt_ >= directoryEnd_) return Refuse(kCutShort);
    Ask(Step::Directory, Request::Kind::Read, directoryAt_, std::min(kDirectoryWindow, directoryEnd_ - directoryAt_));
}

// The whole records in a stretch of the directory; the next stretch starts
// at the first one it cut.
void ArchiveReading::ReadDirectory(std::span<const std::uint8_t> window) {
    std::size_t at = 0;
    while (entries_.size() < count_ && at + 46 <= window.size()) {
        if (Get32(window, at) != kEntrySignature) return Refuse(kCutShort);
        const std::size_t nameLength = Get16(window, at + 28), extraLength = Get16(window, at + 30);
        const std::size_t next = at + 46 + nameLength + extraLength + Get16(window, at + 32);
        if (next > window.size()) break;
        Entry e;
        e.name.assign(reinterpret_cast<const char*>(&window[at + 46]), nameLength);
        e.madeBy = Get16(window, at + 4);
        e.flags = Get16(window, at + 8);
        e.method = Get16(window, at + 10);
        e.crc = Get32(window, at + 16);
        e.packed = Get32(window, at + 20);
        e.size = Get32(window, at + 24);
        e.attributes = Get32(window, at + 38);
        e.offset = Get32(window, at + 42);
        // Sizes and place that do not fit their fields are in the 64-bit
        // extra field, in this order, each only where its field says so.
        std::uint64_t* wide[] = {&e.size, &e.packed, &e.offset};
        const auto isWide = [](const std::uint64_t* field) { return *field == 0xFFFFFFFF; };
        const std::size_t wideCount = std::size_t(std::count_if(std::begin(wide), std::end(wide), isWide));
        if (wideCount > 0) {
            const std::span<const std::uint8_t> extra = window.subspan(at + 46 + nameLength, extraLength);
            std::size_t field = 0;
            while (field + 4 <= extra.size() && Get16(extra, field) != 1) field += 4 + Get16(extra, field + 2);
            if (field + 4 > extra.size() || Get16(extra, field + 2) < wideCount * 8 ||
                field + 4 + Get16(extra, field + 2) > extra.size())
                return Refuse(kCutShort);
            std::size_t value = field + 4;
            for (std::uint64_t* f : wide)
                if (isWide(f)) {
                    *f = Get64(extra, value);
                    value += 8;
                }
        }
        entries_.push_back(std::move(e));
        at = next;
    }
    if (entries_.size() < count_ && at == 0) return Refuse(kCutShort);  // not even one whole record
    directoryAt_ += at;
    AskDirectory();
}

// The rules on what the directory records, in the order they are told; the
// first entry that breaks one gives the refusal.
void ArchiveReading::CheckDirectory() {
    for (const Entry& e : entries_)
        if (IsBoardName(BareName(e.name))) board_.push_back(&e);
    for (const Entry& e : entries_)
        if (PointsOutside(e.name)) return Refuse(Named(e.name) + " points outside the archive");
    std::set<std::string_view> seen;
    for (const Entry& e : entries_)
        if (!seen.insert(e.name).second) return Refuse(Named(e.name) + " appears twice");
    // Bit 0 is the classic encryption, bit 6 the strong one; method 99 is AES.
    for (const Entry& e : entries_)
        if ((e.flags & 0x41) != 0 || e.method == 99) return Refuse(Named(e.name) + " is encrypted");
    // A link made on a Unix system: its data is the path it points to.
    constexpr std::uint32_t kTypeMask = 0170000, kLink = 0120000;
    for (const Entry* e : board_)
        if (e->madeBy >> 8 == 3 && (e->attributes >> 16 & kTypeMask) == kLink)
            return Refuse(Named(e->name) + " is a symbolic link");
    for (const Entry* e : board_)
        if (e->method != kStored && e->method != kDeflated)
            return Refuse(Named(e->name) + " uses a compression this program cannot read");
    std::uint64_t total = 0;
    for (const Entry* e : board_) {
        if (e->size > kMaxBoardFile) return Refuse(Named(e->name) + " holds more than 65 MiB");
        total += e->size;
    }
    if (total > kMaxBoardFiles) return Refuse("its board files hold more than 128 MiB together");
    for (const Entry* e : board_) {
        const std::string_view folder = FolderOf(e->name);
        if (std::count(folder.begin(), folder.end(), '/') > 1 || folder != FolderOf(board_.front()->name))
            return Refuse("its board files lie in more than one folder");
    }
    // Made on a system that does not tell letter case apart, a board may
    // carry NAPIS.BMP; the program opens napis.bmp only.
    for (const Entry& e : entries_) {
        const std::string_view bare = BareName(e.name);
        for (std::string_view wanted : board::kFileNames)
            if (bare != wanted && SameIgnoringCase(bare, wanted) &&
                std::none_of(board_.begin(), board_.end(), [&](const Entry* b) { return BareName(b->name) == wanted; }))
                return Refuse(Named(e.name) + " differs from " + std::string(wanted) + " only in letter case");
    }
    AskBoardFile();
}

void ArchiveReading::AskBoardFile() {
    if (reading_ == board_.size()) {
        request_ = {};
        return;
    }
    const Entry& e = *board_[reading_];
    if (e.offset > archiveSize_ || archiveSize_ - e.offset < 30) return Refuse(Named(e.name) + " is damaged");
    Ask(Step::LocalHeader, Request::Kind::Read, e.offset, 30);
}

// The data starts past the local header's own name and extra field, which
// may differ from the directory's.
void ArchiveReading::FoundLocalHeader(std::span<const std::uint8_t> header) {
    const Entry& e = *board_[reading_];
    const std::uint64_t start = e.offset + 30 + Get16(header, 26) + Get16(header, 28);
    if (Get32(header, 0) != kLocalSignature || start > archiveSize_ || archiveSize_ - start < e.packed)
        return Refuse(Named(e.name) + " is damaged");
    if (e.method == kStored) {
        if (e.packed != e.size) return Refuse(Named(e.name) + " is damaged");
        return Ask(Step::Data, Request::Kind::Read, start, e.packed);
    }
    Ask(Step::Data, Request::Kind::Inflate, start, e.packed, e.size);
}

void ArchiveReading::FoundData(bool whole, std::uint64_t got) {
    const Entry& e = *board_[reading_];
    if (!whole || got != e.size || Crc32(destination_) != e.crc) return Refuse(Named(e.name) + " is damaged");
    files_.emplace(BareName(e.name), std::move(destination_));
    ++reading_;
    AskBoardFile();
}

}  // namespace archive
