// The board archive reader: libzip opens the archive and inflates; the rules
// for names, sizes and folders are ours, checked one after the other over
// all entries before a board file is read.
#include "archive/board_archive.h"

#if ZENTIL_HAVE_LIBZIP

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "base/board_names.h"
#include "base/file_names.h"

namespace archive {
namespace {

constexpr const char* kCutShort = "it is no zip archive, or it is cut short";

// Read only: nothing is ever written back.
struct Discard {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
using Zip = std::unique_ptr<zip_t, Discard>;

struct Entry {
    zip_uint64_t index;
    std::string name;  // as recorded, in UTF-8
    zip_stat_t stat;
};

// A name as a message shows it: control bytes as '?', so the line stays one line.
std::string Named(const Entry& entry) {
    std::string shown = entry.name;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return "entry '" + shown + "'";
}

// Opens the archive without waiting on a pipe and only when it is a plain
// file: libzip seeks, and a device would feed it for ever.
Zip OpenZip(const std::string& path, std::string& refusal) {
    const int fd = files::OpenToRead(path);
    if (fd < 0) {
        refusal = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    int error = 0;
    zip_t* zip = nullptr;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) zip = zip_fdopen(fd, 0, &error);
    if (!zip) {
        ::close(fd);  // libzip takes the descriptor only when it opens
        refusal = kCutShort;
    }
    return Zip(zip);
}

bool ReadEntries(zip_t* zip, std::vector<Entry>& entries, std::string& refusal) {
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0) {
        refusal = kCutShort;
        return false;
    }
    if (std::uint64_t(count) > kMaxEntries) {
        refusal = "it holds more than " + std::to_string(kMaxEntries) + " entries";
        return false;
    }
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            refusal = kCutShort;
            return false;
        }
        entries.push_back({i, stat.name, stat});
    }
    return true;
}

// Absolute on any system (/x, \x, C:x), or climbing out with "..". (A NUL
// never gets here: libzip gives it as a space, so such a name stays one
// name, and none of a board file.)
bool PointsOutside(std::string_view name) {
    if (name.find('\\') != std::string_view::npos) return true;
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

bool IsBoardFile(const Entry& entry) {
    const std::string_view bare = BareName(entry.name);
    return std::find(board::kFileNames.begin(), board::kFileNames.end(), bare) != board::kFileNames.end();
}

bool Encrypted(const Entry& entry) {
    return (entry.stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && entry.stat.encryption_method != ZIP_EM_NONE;
}

// The rules on what the directory records, in the order they are told; the
// first entry that breaks one gives the refusal.
std::string CheckNames(const std::vector<Entry>& entries) {
    for (const Entry& e : entries)
        if (PointsOutside(e.name)) return Named(e) + " points outside the archive";
    std::set<std::string_view> seen;
    for (const Entry& e : entries)
        if (!seen.insert(e.name).second) return Named(e) + " appears twice";
    for (const Entry& e : entries)
        if (Encrypted(e)) return Named(e) + " is encrypted";
    return "";
}

std::string CheckBoardFiles(const std::vector<const Entry*>& board) {
    for (const Entry* e : board)
        if (e->stat.comp_method != ZIP_CM_STORE && e->stat.comp_method != ZIP_CM_DEFLATE)
            return Named(*e) + " uses a compression this program cannot read";
    std::uint64_t total = 0;
    for (const Entry* e : board) {
        if (e->stat.size > kMaxBoardFile) return Named(*e) + " holds more than 65 MiB";
        total += e->stat.size;
    }
    if (total > kMaxBoardFiles) return "its board files hold more than 128 MiB together";
    for (const Entry* e : board) {
        const std::string_view folder = FolderOf(e->name);
        if (std::count(folder.begin(), folder.end(), '/') > 1 || folder != FolderOf(board.front()->name))
            return "its board files lie in more than one folder";
    }
    return "";
}

// The entry's bytes, when it inflates to exactly its recorded size and its
// CRC holds (libzip checks it at the end); asks for one byte more, so a
// bomb is stopped there.
std::optional<std::vector<std::uint8_t>> ReadEntry(zip_t* zip, const Entry& entry) {
    zip_file_t* file = zip_fopen_index(zip, entry.index, 0);
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes(std::size_t(entry.stat.size) + 1);
    std::size_t got = 0;
    zip_int64_t n = 0;
    while (got < bytes.size() && (n = zip_fread(file, bytes.data() + got, bytes.size() - got)) > 0)
        got += std::size_t(n);
    const bool closed = zip_fclose(file) == 0;
    if (n < 0 || !closed || got != entry.stat.size) return std::nullopt;
    bytes.pop_back();
    return bytes;
}

}  // namespace

BoardArchive ReadBoardArchive(const std::string& path) {
    BoardArchive read;
    const Zip zip = OpenZip(path, read.refusal);
    std::vector<Entry> entries;
    if (!zip || !ReadEntries(zip.get(), entries, read.refusal)) return read;
    read.entries = entries.size();
    std::vector<const Entry*> board;
    for (const Entry& e : entries)
        if (IsBoardFile(e)) board.push_back(&e);
    read.refusal = CheckNames(entries);
    if (read.refusal.empty()) read.refusal = CheckBoardFiles(board);
    for (const Entry* e : board) {
        if (!read.refusal.empty()) break;
        std::optional<std::vector<std::uint8_t>> bytes = ReadEntry(zip.get(), *e);
        if (!bytes) read.refusal = Named(*e) + " is damaged";
        else read.files.emplace(BareName(e->name), std::move(*bytes));
    }
    if (!read.refusal.empty()) read.files.clear();
    return read;
}

}  // namespace archive

#else

namespace archive {

BoardArchive ReadBoardArchive(const std::string&) { return {{}, 0, "this build opens board folders only"}; }

}  // namespace archive

#endif
