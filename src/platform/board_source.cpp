// The held board files: one set for the process, as there is one board.
#include "platform/board_source.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "base/file_names.h"

namespace board_source {
namespace {

// Empty: the files come from the folder.
std::optional<Files>& Held() {
    static std::optional<Files> held;
    return held;
}

}  // namespace

// Replaces any set held before; the map is moved into the static, so the caller's argument is left
// in a moved-from state.
void HoldInMemory(Files files) { Held() = std::move(files); }

void UseFolder() { Held().reset(); }

bool InMemory() { return Held().has_value(); }

// The pointer points into the held map, so it stays valid only until HoldInMemory or UseFolder
// replaces or frees that set.
const std::vector<std::uint8_t>* HeldFile(std::string_view name) {
    if (!Held()) return nullptr;
    // Looking up by string_view works because the map's comparator, std::less<>, is transparent.
    const auto file = Held()->find(name);
    return file == Held()->end() ? nullptr : &file->second;
}

std::string OtherCaseOf(std::string_view name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Returns empty without searching when files are held, the name is empty or the file exists;
    // if exists fails, ec is set and the call counts as "not there".
    if (InMemory() || name.empty() || fs::exists(files::PathOf(name), ec)) return {};
    const auto sameIgnoringCase = [&](const std::string& other) {
        // Names of different lengths never match; each char goes through unsigned char before
        // tolower, because negative values are undefined there.
        return std::equal(other.begin(), other.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    // Searches the current folder only; any listing error quietly ends the search with an empty
    // result, and the first match in listing order wins.
    for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec))
        if (const std::string other = files::NameOf(it->path().filename()); sameIgnoringCase(other)) return other;
    return {};
}

}  // namespace board_source
