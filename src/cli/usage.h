// What `zentil --help` and `zentil --version` print. The usage text is also
// the source of the manual page, so it is plain text in sections.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// The player's name, as its messages begin.
inline constexpr std::string_view kProgramName = "zentil";

// The whole usage text, ending in a newline.
std::string UsageText();

// "zentil VERSION" and a newline.
std::string VersionText();

}  // namespace cli
