// zentil-pack --new: a starter source folder, so an author begins by
// changing a board that works.
#pragma once

#include <filesystem>

namespace pack {

// Writes the demo board into `dir` (which must exist and be empty) as the
// source zentil-pack reads: napis.png, kurzor1.png, brko.png, brki.png,
// tekstura.png and kurzor2.png (see-through white as transparent pixels in
// the pointers and the hair sheet) and zentil.dat with CR LF line ends and a
// note on every line, followed by notes on the format below line 18, which
// the program never reads. Throws std::runtime_error when a file cannot be
// written.
void WriteStarter(const std::filesystem::path& dir);

}  // namespace pack
