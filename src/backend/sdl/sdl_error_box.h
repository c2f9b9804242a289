// The error box the backend draws in its own window when the desktop's box
// cannot be shown (no fonts on the X server, no way to make the box's
// window), or when ZENTIL_MESSAGE_BOX=window asks for it.
#pragma once

#include <string>

#include "backend/sdl/sdl_screen.h"

namespace backend {

// Whether the environment asks for the box drawn in the window.
bool OwnErrorBoxForced();

// Shows the box over what the window shows and waits until a click or Enter
// dismisses it. Alt+Enter still switches the window's mode meanwhile. A
// close request ends the wait and stays queued for the program.
void RunOwnErrorBox(SdlScreen& screen, const std::string& caption, const std::string& text);

}  // namespace backend
