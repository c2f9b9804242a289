// The project's one version, as every program's --version tells it.
#pragma once

#include <string>
#include <string_view>

namespace args {

// The package every program belongs to.
inline constexpr std::string_view kPackage = "zentil";

// The line --version prints, without its newline: "zentil 1.0.0" for the
// player, and for a tool the package after its name, "zentil-check (zentil)
// 1.0.0", as GNU programs that are part of a larger package say it.
std::string VersionLine(std::string_view program);

}  // namespace args
