// The names of a board's files, as the program opens them by bare name: the
// one list the start's choice of folder and the board archive reader share.
#pragma once

#include <array>
#include <string_view>

namespace board {

// The layout and the six pictures.
inline constexpr std::array<std::string_view, 7> kFileNames = {
    "zentil.dat", "napis.bmp", "kurzor1.bmp", "brko.bmp", "brki.bmp", "tekstura.bmp", "kurzor2.bmp"};

}  // namespace board
