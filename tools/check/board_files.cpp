// The board's files as the program meets them: the pictures read in the
// order the program reads them, where only the first that fails in a step
// gets its message shown, and what the folder holds in place of a file
// that cannot be opened (the same name in other letters' case, the PNG
// that zentil-pack makes the picture of, or no board at all).
#include <cctype>
#include <filesystem>
#include <span>
#include <string>

#include "base/board_names.h"
#include "checks.h"
#include "platform/application.h"
#include "platform/board_source.h"
#include "platform/exceptions.h"

namespace check {
namespace {

namespace fs = std::filesystem;

bool SameButCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a == b) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The entry of the current folder whose name differs from `name` only in
// letter case, if there is one.
std::string OtherCase(const std::string& name) {
    std::error_code ec;
    for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec))
        if (const std::string other = it->path().filename().string(); SameButCase(other, name)) return other;
    return "";
}

// A picture's role: when the program reads it and what is lost when it
// cannot. Only the first picture that fails in a step shows its message:
// the step ends there.
struct Role {
    const char* file;
    const char* when;
    const char* lost;
};

constexpr Role kTitleRoles[] = {
    {"napis.bmp", "at start", "the title palette, the title pictures and the layout are not loaded"},
    {"kurzor1.bmp", "at start", "the title pointer is not drawn and the layout is not read"},
};
constexpr Role kBoardRoles[] = {
    {"brko.bmp", "at the start click", "nothing of the board is loaded or drawn"},
    {"brki.bmp", "at the start click",
     "the board is not drawn, and without the hair sheet no click toggles a hair, so it never is"},
    // A click on a hair redraws the whole board with what did load.
    {"tekstura.bmp", "at the start click",
     "the board is not drawn until the first click on a hair, which draws it without its texture, and the board "
     "pointer never is"},
    {"kurzor2.bmp", "at the start click",
     "the board is not drawn until the first click on a hair, and the board pointer never is"},
};

// Reads one step's pictures; returns the first that failed, or "".
std::string ReadStep(std::span<const Role> roles, Pictures& pictures, std::vector<Finding>& findings) {
    std::string failed;
    for (const Role& role : roles) {
        auto picture = std::make_unique<TBitmap>();
        try {
            picture->LoadFromFile(role.file);
        } catch (const Exception& e) {
            findings.push_back({role.file, 0, Severity::Error,
                                Shows("\"" + MessageBoxText(e.Message()) + "\"", role.when, failed) + "; " + role.lost +
                                    InPlaceOf(role.file)});
            if (failed.empty()) failed = role.file;
            continue;
        }
        pictures.emplace(role.file, std::move(picture));
    }
    return failed;
}

}  // namespace

Pictures ReadPictures(std::vector<Finding>& findings, std::string& titleFailure) {
    Pictures pictures;
    titleFailure = ReadStep(kTitleRoles, pictures, findings);
    ReadStep(kBoardRoles, pictures, findings);
    return pictures;
}

std::string Shows(const std::string& message, const std::string& when, const std::string& failsBefore) {
    if (failsBefore.empty()) return "the program shows " + message + " " + when;
    return "the program would show " + message + " " + when + ", once " + failsBefore +
           ", which fails before it, is mended";
}

std::string InPlaceOf(const std::string& name) {
    // An archive's board is not in the current folder, which says nothing of it.
    if (board_source::InMemory()) return "";
    std::error_code ec;
    if (fs::exists(fs::symlink_status(name, ec))) return "";
    if (const std::string other = OtherCase(name); !other.empty())
        return " (the folder holds " + other + ", whose name differs only in letter case: the program opens " + name +
               " exactly as written here)";
    if (!name.ends_with(".bmp")) return "";
    // A folder of PNG pictures is zentil-pack's source, not a board yet.
    const std::string png = name.substr(0, name.size() - 4) + ".png";
    if (!fs::is_regular_file(png, ec)) return "";
    return " (the folder holds " + png + ": zentil-pack makes the board's pictures of it, as in zentil-pack SOURCE OUT)";
}

bool FolderHoldsNoBoard() {
    if (board_source::InMemory()) return false;
    for (std::string_view name : board::kFileNames) {
        std::error_code ec;
        // A link whose target is gone is still the author's file.
        if (fs::exists(fs::symlink_status(name, ec))) return false;
    }
    return true;
}

}  // namespace check
