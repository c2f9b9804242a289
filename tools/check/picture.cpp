// The picture of a board: not yet drawn.
#include "check.h"

namespace check {
bool WritePicture(const Result&, const std::string&, std::string& error) {
    error = "not available yet";
    return false;
}
}  // namespace check
