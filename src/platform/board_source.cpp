// The held board files: one set for the process, as there is one board.
#include "platform/board_source.h"

#include <optional>

namespace board_source {
namespace {

// Empty: the files come from the folder.
std::optional<Files>& Held() {
    static std::optional<Files> held;
    return held;
}

}  // namespace

void HoldInMemory(Files files) { Held() = std::move(files); }

void UseFolder() { Held().reset(); }

bool InMemory() { return Held().has_value(); }

const std::vector<std::uint8_t>* HeldFile(std::string_view name) {
    if (!Held()) return nullptr;
    const auto file = Held()->find(name);
    return file == Held()->end() ? nullptr : &file->second;
}

}  // namespace board_source
