// zentil-pack [--dither] [--zip] SOURCE OUT: makes the seven files of a board
// from ordinary PNG pictures and zentil.dat in SOURCE, writes them into OUT
// (a folder, or with --zip one board archive), and checks OUT as
// zentil-check does.
// zentil-pack --new DIR: writes a starter SOURCE folder, the demo board.
//
// Nothing is left half written: the files go into a fresh folder beside OUT,
// which (or the archive made in it) takes OUT's name only once all of them
// are there.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/board_archive.h"
#include "archive/board_place.h"
#include "archive/zip_writer.h"
#include "args/command_line.h"
#include "base/board_names.h"
#include "check.h"
#include "common/bmp_writer.h"
#include "common/whole_file.h"
#include "platform/bmp_decode.h"
#include "layout_copy.h"
#include "screen.h"
#include "starter.h"
#include "zip_names.h"

namespace fs = std::filesystem;

namespace {

// Bad input: one line naming the file, exit status 2.
struct BadInput {
    std::string text;
};

const std::set<std::string> kOutputs = {"napis.bmp", "kurzor1.bmp", "brko.bmp",  "brki.bmp",
                                        "tekstura.bmp", "kurzor2.bmp", "zentil.dat"};

constexpr fs::perms kFolderPermissions = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec;

// Removes a folder it made unless told the folder was kept.
class Scratch {
public:
    explicit Scratch(const fs::path& beside) {
        std::string pattern = (beside.parent_path() / ("." + beside.filename().string() + ".pack-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw BadInput{beside.parent_path().string() + ": cannot make a folder there: " + std::strerror(errno)};
        path_ = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const fs::path& Path() const { return path_; }
    void Keep() { path_.clear(); }

private:
    fs::path path_;
};

void PackScreen(const fs::path& source, const fs::path& out, std::span<const pack::Role> pictures, bool dither,
                const char* screen) {
    std::vector<RgbaPicture> read(pictures.size());
    std::vector<pack::ScreenPicture> sources;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const fs::path path = source / pictures[i].png;
        std::string error;
        if (!fs::exists(path)) throw BadInput{path.string() + ": missing"};
        if (!ReadRgbaPng(path.string(), read[i], error, BmpMaxSide, BmpMaxPixels)) throw BadInput{path.string() + ": " + error};
        sources.push_back({pictures[i].png, &read[i], pictures[i].keyed, pictures[i].ditherable});
    }
    const pack::PackedScreen packed = pack::PackScreen(sources, dither);
    for (const std::string& note : packed.notes) std::cout << note << '\n';
    for (std::size_t i = 0; i < pictures.size(); ++i)
        WriteBmp8((out / pictures[i].bmp).string(), read[i].width, read[i].height, packed.indexes[i], packed.palette);
    std::cout << pack::PaletteLine(screen, packed) << '\n';
}

// "a, b and c".
std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// What an archive that is no earlier pack's holds besides the board files,
// as words to add to the refusal; "" when it cannot be listed or holds nothing else.
std::string Besides(const fs::path& archive) {
    std::vector<std::string> others;
    // A board file may stand in a folder of the archive; the folder's own entry is another.
    for (const std::string& name : pack::ZipEntryNames(archive))
        if (!kOutputs.count(name.substr(name.rfind('/') + 1))) others.push_back(name);
    if (others.empty()) return "";
    return " (it holds " + Listed(others) + " besides the board's files)";
}

// An earlier pack's archive: a board archive holding the board files alone.
bool IsBoardArchive(const fs::path& path) {
    if (!fs::is_regular_file(fs::symlink_status(path))) return false;
    const archive::BoardArchive read = archive::ReadBoardArchive(path.string());
    return read.refusal.empty() && read.entries == read.files.size();
}

// The seven files of the finished folder as one archive at OUT, written
// beside it and then given its name, so OUT is the old file or the new one,
// never a part. An OUT that already exists is replaced only when it is an
// earlier pack's archive.
void InstallArchive(const Scratch& scratch, const fs::path& out) {
    if (fs::exists(fs::symlink_status(out)) && !IsBoardArchive(out))
        throw BadInput{out.string() + ": exists and is not a board archive; give a new name" + Besides(out)};
    std::vector<std::vector<std::uint8_t>> files;
    files.reserve(board::kFileNames.size());  // the entries point into them
    std::vector<archive::ZipEntry> entries;
    for (std::string_view name : board::kFileNames) {
        std::ifstream in(scratch.Path() / name, std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        entries.push_back({std::string(name), files.back()});
    }
    const fs::path written = scratch.Path() / "board.zip";
    std::string error;
    if (!WriteWholeFile(written.string(), archive::ZipFiles(entries), error))
        throw BadInput{out.string() + ": cannot be written: " + error};
    std::error_code ec;
    fs::rename(written, out, ec);
    if (ec) throw BadInput{out.string() + ": cannot be written: " + ec.message()};
}

// Puts the finished folder at OUT. An OUT that already exists is replaced
// only when it holds nothing but the seven files (an earlier pack).
void Install(Scratch& scratch, const fs::path& out) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(out))) {
        if (!fs::is_directory(out)) throw BadInput{out.string() + ": exists and is not a folder"};
        std::vector<std::string> others;
        for (const auto& entry : fs::directory_iterator(out))
            if (!kOutputs.count(entry.path().filename().string())) others.push_back(entry.path().filename().string());
        std::sort(others.begin(), others.end());
        if (!others.empty())
            throw BadInput{out.string() + ": exists and holds other files than a board (" + Listed(others) +
                           "); give a new folder"};
        const Scratch old(out);  // an empty name to move the old board to
        fs::rename(out, old.Path() / "old", ec);
        if (ec) throw BadInput{out.string() + ": cannot be replaced: " + ec.message()};
        fs::rename(scratch.Path(), out, ec);
        if (ec) {
            fs::rename(old.Path() / "old", out);
            throw BadInput{out.string() + ": cannot be written: " + ec.message()};
        }
    } else {
        fs::rename(scratch.Path(), out, ec);
        if (ec) throw BadInput{out.string() + ": cannot be written: " + ec.message()};
    }
    scratch.Keep();
}

constexpr args::Program kProgram{"zentil-pack", R"(zentil-pack - makes the seven files of a board from ordinary pictures

Usage: zentil-pack [OPTION]... SOURCE OUT
  or:  zentil-pack --new DIR

Makes napis.bmp, kurzor1.bmp, brko.bmp, brki.bmp, tekstura.bmp and
kurzor2.bmp from the PNG pictures of the same names in SOURCE, one palette
for each screen, copies SOURCE/zentil.dat with its line ends made CR LF,
writes all seven into OUT and checks them as zentil-check does. OUT is
written whole or not at all; an existing OUT is replaced only when it holds
nothing but the seven files.

OPTIONS
  --dither      dither the texture and the corner picture
  --zip         write OUT as one board archive, a .zip that the programs
                open in place of a folder; an existing OUT is replaced only
                when it is such an archive holding nothing else
  --new=DIR     write a starter SOURCE folder into DIR (a new folder): the
                demo board as the six PNG pictures and a zentil.dat with a
                note on every line
  -h, --help    print this text and exit
  --version     print the version and exit

EXIT STATUS
  0, 1, 2   as zentil-check's for OUT, once OUT is written
  0         --new: DIR was written
  2         a mistake on the command line, or a SOURCE file that cannot be
            used, or an OUT or DIR that cannot be written
)"};

enum OptionIndex { kDither, kNew, kZip };

// A folder to write as an absolute path that names it, "OUT/" as "OUT".
fs::path FolderToWrite(const std::string& name) {
    fs::path path = fs::absolute(name).lexically_normal();
    return path.has_filename() ? path : path.parent_path();
}

// Runs a step that writes an output folder whole; what stopped it is said
// in one line.
template <typename Step>
bool Written(Step step) {
    try {
        step();
        return true;
    } catch (const BadInput& e) {
        std::cerr << "zentil-pack: " << e.text << '\n';
    } catch (const std::exception& e) {
        std::cerr << "zentil-pack: " << e.what() << '\n';
    }
    return false;
}

// The folder made whole beside `dir`, then given its name; an existing
// `dir` is never touched.
int MakeStarter(const std::string& name) {
    const fs::path dir = FolderToWrite(name);
    const bool written = Written([&] {
        if (fs::exists(fs::symlink_status(dir))) throw BadInput{dir.string() + ": exists; give a new folder"};
        Scratch scratch(dir);
        pack::WriteStarter(scratch.Path());
        std::error_code ec;
        fs::permissions(scratch.Path(), kFolderPermissions);
        fs::rename(scratch.Path(), dir, ec);
        if (ec) throw BadInput{dir.string() + ": cannot be written: " + ec.message()};
        scratch.Keep();
    });
    if (!written) return 2;
    std::cout << "Wrote a starter board source into " << name << ": change its pictures and zentil.dat, then\n"
              << "  zentil-pack " << name << " BOARD\n";
    return 0;
}

// zentil.dat with CR LF line ends, and a note when that changed any.
void CopyLayout(const fs::path& from, const fs::path& to) {
    const pack::LineEnds changed = pack::CopyLayout(from, to);
    if (changed.loneLf)
        std::cout << "zentil.dat: note: " << changed.loneLf << (changed.loneLf == 1 ? " line end" : " line ends")
                  << " of LF alone written as CR LF, which the program needs\n";
    if (changed.loneCr)
        std::cout << "zentil.dat: note: " << changed.loneCr << (changed.loneCr == 1 ? " line end" : " line ends")
                  << " of CR alone written as CR LF\n";
}

// Checks the archive OUT as the programs open it.
check::Result CheckArchive(const fs::path& out) {
    const std::string refusal = archive::HoldBoardArchive(out.string());
    if (!refusal.empty()) throw std::runtime_error(refusal);
    return check::CheckBoard();
}

int Pack(const fs::path& source, const std::string& outName, bool dither, bool zip) {
    const fs::path out = FolderToWrite(outName);
    const bool written = Written([&] {
        if (!fs::is_directory(source)) throw BadInput{source.string() + ": not a folder"};
        const fs::path layout = source / "zentil.dat";
        if (!fs::is_regular_file(layout)) throw BadInput{layout.string() + ": missing"};
        Scratch scratch(out);
        PackScreen(source, scratch.Path(), pack::kTitleRoles, dither, "title");
        PackScreen(source, scratch.Path(), pack::kBoardRoles, dither, "board");
        CopyLayout(layout, scratch.Path() / "zentil.dat");
        fs::permissions(scratch.Path(), kFolderPermissions);
        if (zip) InstallArchive(scratch, out);
        else Install(scratch, out);
    });
    if (!written) return 2;
    check::Result result;
    try {
        result = zip ? CheckArchive(out) : check::CheckFolder(out);
    } catch (const std::exception& e) {
        std::cerr << "zentil-pack: cannot check " << out.string() << ": " << e.what() << '\n';
        return 2;
    }
    for (const check::Finding& f : result.findings) std::cout << check::FormatFinding(f) << '\n';
    std::cout << check::Summary(outName, result) << std::endl;
    return check::ExitStatus(result);
}

}  // namespace

int main(int argc, char** argv) {
    constexpr args::OptionRule kRules[] = {{"dither", 0, false}, {"new", 0, true}, {"zip", 0, false}};
    const args::CommandLine line = args::ReadCommandLine(args::Words(argc, argv), kRules, {0, 2});
    if (line.action != args::CommandLine::Action::Run) return args::Answer(kProgram, line);
    bool dither = false, zip = false;
    std::string starter;
    for (const args::ArgItem& item : line.options) {
        if (item.option == kDither) dither = true;
        if (item.option == kZip) zip = true;
        if (item.option == kNew && !starter.empty()) return args::Mistake(kProgram.name, "'--new' given more than once");
        if (item.option == kNew) starter = std::string(item.value);
    }
    if (!starter.empty()) {
        if (dither) return args::Mistake(kProgram.name, "'--new' and '--dither' exclude each other");
        if (zip) return args::Mistake(kProgram.name, "'--new' and '--zip' exclude each other");
        if (!line.operands.empty()) return args::Mistake(kProgram.name, "'--new' takes no SOURCE or OUT");
        return MakeStarter(starter);
    }
    const std::string count = args::OperandCountError(line.operands, {2, 2});
    if (!count.empty()) return args::Mistake(kProgram.name, count);
    return Pack(std::string(line.operands[0]), std::string(line.operands[1]), dither, zip);
}
