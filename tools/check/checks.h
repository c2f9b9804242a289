// The checks that make up zentil-check, each adding its findings.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "check.h"
#include "layout_walk.h"
#include "platform/bitmap.h"

class HeadlessSession;

namespace check {

// The six pictures as the program's bitmap reader gives them; a picture
// that cannot be read is missing from the map.
using Pictures = std::map<std::string, std::unique_ptr<TBitmap>>;

// Reads every picture and adds, for each one that cannot be read, the
// message the program shows for it; `titleFailure` is the first title
// picture that cannot be read, "" when both can.
Pictures ReadPictures(std::vector<Finding>& findings, std::string& titleFailure);

// What the program shows `when` ("at start", ...) for a file that fails:
// "the program shows MESSAGE WHEN", or, when `failsBefore` (a file read
// earlier in the same step) fails first and ends the step, that it would
// show it once that one is mended.
std::string Shows(const std::string& message, const std::string& when, const std::string& failsBefore);

// For a board file that cannot be opened, what the folder holds in its
// place, as words to add to the finding (" (the folder holds ...)"), ""
// for nothing: a name that differs only in letter case, or for a picture
// the PNG zentil-pack makes it of. Always "" for a board archive.
std::string InPlaceOf(const std::string& name);

// True when the board is read from a folder that holds none of its seven
// files (whatever each one is); never for a board archive.
bool FolderHoldsNoBoard();

// Colour tables that cannot serve as a palette, palettes without pure white
// (or, on the board, pure black), colours a screen's palette lacks.
void CheckColours(const Pictures& pictures, const Result& result, std::vector<Finding>& findings);

// Blits the program would refuse (and what can still be clicked there), an
// unreachable start button, shapes drawn over the corner picture, hairs that
// cannot be clicked or are shadowed by others; and where each click lands.
void CheckPlacement(HeadlessSession& session, const LayoutWalk& walk, std::vector<Finding>& findings, Clicks& clicks);

// Pointers and hair shapes with no see-through pixel, drawn as opaque boxes.
void CheckSeeThrough(const THairForm& form, const LayoutWalk& walk, std::vector<Finding>& findings);

// The title pointer's position for a click whose pointer centre lies
// strictly inside the start button, if any click can do that.
bool FindStartClick(const THairForm& form, TPoint& click);

}  // namespace check
