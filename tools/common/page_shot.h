// Screenshots of the headless program's pages as indexed PNGs.
#pragma once

#include <string>

#include "common/session.h"

// Writes the visible page (or the hidden one) with the display palette in
// force. Without a display, the page is black, as the screen would be.
bool WritePageShot(HeadlessSession& session, bool hidden, const std::string& path, std::string& error);
