// What `zentil --help` and `zentil --version` print. The usage text is also
// the source of the manual page, so it is plain text in sections.
#pragma once

#include <string>

namespace cli {

// The whole usage text, ending in a newline.
std::string UsageText();

// "zentil VERSION" and a newline.
std::string VersionText();

// The line that follows a command-line mistake.
inline constexpr const char* kTryHelp = "Try 'zentil --help'.";

}  // namespace cli
