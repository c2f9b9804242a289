// The version line, from the version the build gives the project.
#include "args/version.h"

#ifndef ZENTIL_VERSION
#error "ZENTIL_VERSION comes from the build (the project's version)"
#endif

namespace args {

std::string VersionLine(std::string_view program) {
    std::string line(program);
    if (program != kPackage) line += " (" + std::string(kPackage) + ")";
    return line + " " + ZENTIL_VERSION;
}

}  // namespace args
