// The archive cases: the demo board zipped, then spoilt one way each.
#include "archive_cases.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "archive/archive_reading.h"
#include "archive/zip_writer.h"
#include "base/board_names.h"

namespace archive_cases {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes, with no newline translation, through a stream iterator pair
// that runs to end of file.
Bytes Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Reads two bytes little-endian, as all ZIP fields are stored: bytes 0x34 then 0x12 give 0x1234.
std::uint16_t Get16(const Bytes& z, std::size_t at) { return std::uint16_t(z[at] | z[at + 1] << 8); }
// Writes v low byte first, so 0x12345678 lands as 78 56 34 12.
void Set32(Bytes& z, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) z[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
void Set16(Bytes& z, std::size_t at, std::uint16_t v) {
    z[at] = std::uint8_t(v);
    z[at + 1] = std::uint8_t(v >> 8);
}

// Writes the same 16-bit value into entry n's central record and its local header, so the two
// copies never disagree.
void Patch16(Bytes& z, int n, Field f, std::uint16_t v) {
    Set16(z, Central(z, n) + f.central, v);
    Set16(z, Local(z, n) + f.local, v);
}

// Gives entry n a name of the same length (ZipFiles writes no name twice).
void Rename(Bytes& z, int n, std::string_view name) {
    // Offset 28 of a central record holds the name length; names are overwritten in place, so a
    // longer or shorter name would shift every later record and break the offsets the end record
    // and central records hold.
    if (Get16(z, Central(z, n) + 28) != name.size()) throw std::logic_error("a new name of another length");
    // Only the central copy's length is checked; the local header's name is assumed to be the same
    // bytes.
    std::copy(name.begin(), name.end(), z.begin() + std::ptrdiff_t(Central(z, n) + kName.central));
    std::copy(name.begin(), name.end(), z.begin() + std::ptrdiff_t(Local(z, n) + kName.local));
}

}  // namespace

// Built from two little-endian halves, the low half first.
std::uint32_t Get32(const Bytes& z, std::size_t at) {
    return std::uint32_t(Get16(z, at)) | std::uint32_t(Get16(z, at + 2)) << 16;
}

std::size_t EndRecord(const Bytes& z) {
    // Without an archive comment the end record is the last 22 bytes; any trailing bytes move its
    // signature and make the check below fail.
    const std::size_t at = z.size() - 22;
    if (Get32(z, at) != 0x06054b50u) throw std::logic_error("an archive with a comment");
    return at;
}

std::size_t Central(const Bytes& z, int n) {
    // Offset 16 of the end record holds where the central directory starts; entry 0's record is
    // there.
    std::size_t at = Get32(z, EndRecord(z) + 16);
    // Each central record is 46 fixed bytes plus its name, extra field and comment (lengths at 28,
    // 30 and 32); a 10-byte name with neither extra nor comment puts the next record 56 bytes on.
    for (int i = 0; i < n; ++i) at += 46 + Get16(z, at + 28) + Get16(z, at + 30) + Get16(z, at + 32);
    return at;
}

// Offset 42 of a central record holds where the entry's local header starts.
std::size_t Local(const Bytes& z, int n) { return Get32(z, Central(z, n) + 42); }

// Reads the central copy only; Patch32 keeps the local copy equal to it.
std::uint32_t Recorded32(const Bytes& z, int n, Field f) { return Get32(z, Central(z, n) + f.central); }

void Patch32(Bytes& z, int n, Field f, std::uint32_t v) {
    Set32(z, Central(z, n) + f.central, v);
    Set32(z, Local(z, n) + f.local, v);
}

// Returns the name's position in kFileNames, or the count of names when it is absent; entry
// Index(name) is that file only in archives zipped from BoardFiles in its order with nothing
// before it.
int Index(std::string_view name) {
    return int(std::find(board::kFileNames.begin(), board::kFileNames.end(), name) - board::kFileNames.begin());
}

// Entries keep the order of `files`, so entry n is files[n].
Bytes Zip(const std::vector<File>& files) {
    std::vector<archive::ZipEntry> entries;
    for (const File& f : files) entries.push_back({f.name, f.bytes, f.stored});
    return archive::ZipFiles(entries);
}

// Each board file is read from `demo` under its bare name and named in the archive with `folder`
// in front.
std::vector<File> BoardFiles(const fs::path& demo, const std::string& folder) {
    std::vector<File> files;
    for (std::string_view name : board::kFileNames) files.push_back({folder + std::string(name), Slurp(demo / name)});
    return files;
}

// Every maker captures copies of `demo` and the helper lambdas, so the returned cases stay usable
// after this returns, and each call of make builds a fresh archive.
std::vector<Case> Cases(const fs::path& demo) {
    const auto DemoFiles = [demo](const std::string& folder = "") { return BoardFiles(demo, folder); };
    // The demo board with one more entry, `name`, after it (entry 7).
    const auto DemoWith = [DemoFiles](const std::string& name, Bytes bytes = {'h', 'i'}) {
        std::vector<File> files = DemoFiles();
        files.push_back({name, std::move(bytes)});
        return Zip(files);
    };
    // Makes a case maker that zips the demo board plus one extra entry of that name holding "hi".
    const auto outside = [DemoWith](const char* name) { return [DemoWith, name] { return DemoWith(name); }; };
    // Makes a case maker that zips the demo board at the top and then damages the bytes with
    // `spoil`.
    const auto board = [DemoFiles](std::function<void(Bytes&)> spoil) {
        return [DemoFiles, spoil] {
            Bytes zip = Zip(DemoFiles());
            spoil(zip);
            return zip;
        };
    };
    // The one reason given for anything that cannot be parsed as a ZIP archive at all.
    const char* const kCutShort = "it is no zip archive, or it is cut short";
    return {
        // Good ones.
        {"AtTheTop", [DemoFiles] { return Zip(DemoFiles()); }, ""},
        {"InOneFolder", [DemoFiles] { return Zip(DemoFiles("myboard/")); }, ""},
        {"Stored", [DemoFiles] {
             // Every entry is written without compression.
             std::vector<File> files = DemoFiles();
             for (File& f : files) f.stored = true;
             return Zip(files);
         }, ""},
        // Entries that are no board file are never read: not even one whose
        // compression no reader here takes, that claims to be huge, or that
        // has a board file's name in other letter case beside that file.
        {"WithOtherEntriesNeverRead", [DemoFiles] {
             // Entry 0 is the folder entry inserted first, the board files are 1 to 7, and the
             // extras follow as 8 to 12.
             std::vector<File> files = DemoFiles("myboard/");
             files.insert(files.begin(), {"myboard/", {}});
             files.push_back({"__MACOSX/myboard/._zentil.dat", {'x'}});
             files.push_back({"notes/readme.txt", Bytes(1000, 'r')});
             files.push_back({"big.bin", Bytes(1000, 'b')});
             files.push_back({"myboard/zentil.daX", {'x'}});
             files.push_back({"myboard/NAPIS.BMP", {'x'}});
             Bytes zip = Zip(files);
             // Entry 9 is notes/readme.txt; method 12 is bzip2 in the ZIP standard.
             Patch16(zip, 9, kMethod, 12);
             // Entry 10 is big.bin, now claiming nearly 4 GiB.
             Patch32(zip, 10, kSize, 0xFFFFFFF0u);
             return zip;
         }, ""},
        // Not a zip, or cut short anywhere.
        {"Text", [] { return Bytes{'n', 'o', ' ', 'z', 'i', 'p'}; }, kCutShort},
        {"Empty", [] { return Bytes{}; }, kCutShort},
        {"CutInHalf", board([](Bytes& z) { z.resize(z.size() / 2); }), kCutShort},
        {"CentralDirectoryCut",
         board([](Bytes& z) {
             // Removes the 20 bytes just before the end record, the tail of the last central
             // record, so the directory no longer fits the size and offset the end record gives.
             const std::size_t end = EndRecord(z);
             z.erase(z.begin() + std::ptrdiff_t(end) - 20, z.begin() + std::ptrdiff_t(end));
         }),
         kCutShort},
        {"CentralDirectoryPastTheEnd", board([](Bytes& z) { Set32(z, EndRecord(z) + 16, std::uint32_t(z.size())); }),
         kCutShort},
        {"EndRecordCut", board([](Bytes& z) { z.resize(z.size() - 5); }), kCutShort},
        // Too many entries, even empty ones.
        {"TooManyEntries",
         [DemoFiles] {
             std::vector<File> files = DemoFiles();
             // Appends empty entries e/0, e/1, … until the count is one more than kMaxEntries.
             for (int i = 0; files.size() <= archive::kMaxEntries; ++i) files.push_back({"e/" + std::to_string(i), {}});
             return Zip(files);
         },
         "it holds more than 10000 entries"},
        // Names that point outside, on any entry.
        {"DotDot", outside("../x"), "entry '../x' points outside the archive"},
        {"DotDotInside", outside("a/../../zentil.dat"), "entry 'a/../../zentil.dat' points outside the archive"},
        {"Absolute", outside("/etc/x"), "entry '/etc/x' points outside the archive"},
        {"BackslashFirst", outside("\\x"), "entry '\\x' points outside the archive"},
        {"Backslash", outside("a\\..\\x"), "entry 'a\\..\\x' points outside the archive"},
        {"DriveLetter", outside("C:x"), "entry 'C:x' points outside the archive"},
        {"NulInName",
         [DemoWith] {
             // Written under a 15-byte name first, then given a name of the same length with a NUL
             // where the X was; the explicit length keeps the NUL, which a bare literal would end
             // at.
             Bytes z = DemoWith("zentil.datX.txt");
             Rename(z, 7, std::string_view("zentil.dat\0.txt", 15));
             return z;
         },
         "entry 'zentil.dat?.txt' points outside the archive"},
        // Names twice: a board file, then any entry.
        {"BoardFileTwice",
         [DemoWith, demo] {
             // A copy of napis.bmp under a name the writer takes, then renamed in place so the
             // board file's name appears twice.
             Bytes z = DemoWith("napis.bmq", Slurp(demo / "napis.bmp"));
             Rename(z, 7, "napis.bmp");
             return z;
         },
         "entry 'napis.bmp' appears twice"},
        {"OtherEntryTwice",
         [DemoFiles] {
             // The two extras are entries 7 and 8; entry 8 is renamed to match entry 7.
             std::vector<File> files = DemoFiles();
             files.push_back({"notes.txt", {'a'}});
             files.push_back({"notes.txu", {'b'}});
             Bytes z = Zip(files);
             Rename(z, 8, "notes.txt");
             return z;
         },
         "entry 'notes.txt' appears twice"},
        // Encryption, on any entry.
        {"EncryptedOther",
         [DemoWith] {
             Bytes z = DemoWith("notes.txt");
             // Bit 0 of the general purpose flags marks an entry as encrypted.
             Patch16(z, 7, kFlags, 1);
             return z;
         },
         "entry 'notes.txt' is encrypted"},
        {"EncryptedBoardFile", board([](Bytes& z) { Patch16(z, Index("brko.bmp"), kFlags, 1); }),
         "entry 'brko.bmp' is encrypted"},
        // A board file that is a link: its data names some other file.
        {"SymbolicLink",
         board([](Bytes& z) { Set32(z, Central(z, Index("napis.bmp")) + 38, std::uint32_t(0120777) << 16); }),
         "entry 'napis.bmp' is a symbolic link"},
        // A board file compressed otherwise.
        {"Bzip2", board([](Bytes& z) { Patch16(z, Index("brki.bmp"), kMethod, 12); }),
         "entry 'brki.bmp' uses a compression this program cannot read"},
        {"Lzma", board([](Bytes& z) { Patch16(z, Index("zentil.dat"), kMethod, 14); }),
         "entry 'zentil.dat' uses a compression this program cannot read"},
        // Sizes recorded beyond what the program reads.
        {"FileOver65MiB", board([](Bytes& z) { Patch32(z, Index("tekstura.bmp"), kSize, (65u << 20) + 1); }),
         "entry 'tekstura.bmp' holds more than 65 MiB"},
        {"FilesOver128MiB",
         board([](Bytes& z) {
             Patch32(z, Index("tekstura.bmp"), kSize, 65u << 20);
             Patch32(z, Index("brko.bmp"), kSize, 64u << 20);
         }),
         "its board files hold more than 128 MiB together"},
        // Board files in more than one folder, or deeper than one.
        {"TwoFolders",
         [DemoFiles] {
             std::vector<File> files = DemoFiles("a/");
             files[std::size_t(Index("brki.bmp"))].name = "b/brki.bmp";
             return Zip(files);
         },
         "its board files lie in more than one folder"},
        {"TopAndFolder",
         [DemoFiles] {
             std::vector<File> files = DemoFiles();
             files[std::size_t(Index("napis.bmp"))].name = "a/napis.bmp";
             return Zip(files);
         },
         "its board files lie in more than one folder"},
        {"TwoDeep", [DemoFiles] { return Zip(DemoFiles("a/b/")); }, "its board files lie in more than one folder"},
        // A board file only under another letter case.
        {"LetterCase", board([](Bytes& z) { Rename(z, Index("napis.bmp"), "NAPIS.BMP"); }),
         "entry 'NAPIS.BMP' differs from napis.bmp only in letter case"},
        // Board files that do not inflate to what their records say.
        {"ZipBomb",
         [DemoFiles] {
             std::vector<File> files = DemoFiles();
             files[std::size_t(Index("tekstura.bmp"))].bytes.resize(std::size_t(60) << 20, 0);
             Bytes z = Zip(files);
             Patch32(z, Index("tekstura.bmp"), kSize, 1000);
             return z;
         },
         "entry 'tekstura.bmp' is damaged"},
        {"InflatesShort",
         board([](Bytes& z) { Patch32(z, Index("brki.bmp"), kSize, Recorded32(z, Index("brki.bmp"), kSize) + 1); }),
         "entry 'brki.bmp' is damaged"},
        {"BadCrc",
         board([](Bytes& z) { Patch32(z, Index("kurzor1.bmp"), kCrc, Recorded32(z, Index("kurzor1.bmp"), kCrc) ^ 1); }),
         "entry 'kurzor1.bmp' is damaged"},
        {"StoredBadCrc",
         [DemoFiles] {
             std::vector<File> files = DemoFiles();
             files[0].stored = true;
             Bytes z = Zip(files);
             // Local header is 30 fixed bytes plus the name, so this is the first stored data
             // byte; flipping bit 0x20 leaves the size right and the CRC wrong.
             z[Local(z, 0) + 30 + board::kFileNames[0].size()] ^= 0x20;  // its first byte
             return z;
         },
         "entry 'zentil.dat' is damaged"},
        {"StoredSizeLies",
         [DemoFiles] {
             std::vector<File> files = DemoFiles();
             files[0].stored = true;
             Bytes z = Zip(files);
             // The real size is larger than the 10 bytes recorded in both headers.
             Patch32(z, 0, kSize, 10);
             return z;
         },
         "entry 'zentil.dat' is damaged"},
        {"DeflateStreamSpoilt",
         board([](Bytes& z) {
             // Start of brko.bmp's compressed data: 30 header bytes plus its 8-byte name.
             const std::size_t data = Local(z, Index("brko.bmp")) + 30 + std::strlen("brko.bmp");
             // A first byte of 0xFF sets the final-block bit and block type 11, which deflate
             // reserves, so inflating fails at once.
             for (std::size_t i = 0; i < 16; ++i) z[data + i] = 0xFF;
         }),
         "entry 'brko.bmp' is damaged"},
        {"LocalHeaderMoved",
         board([](Bytes& z) { Set32(z, Central(z, Index("kurzor2.bmp")) + 42, std::uint32_t(EndRecord(z))); }),
         "entry 'kurzor2.bmp' is damaged"},
    };
}

}  // namespace archive_cases
