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
// message the program shows for it.
Pictures ReadPictures(std::vector<Finding>& findings);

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
