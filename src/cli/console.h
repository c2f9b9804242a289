// The console a Windows program for the desktop was started from, and where
// the start's own messages go when there is none.
#pragma once

#include <string>

namespace cli {

// A Windows program built for the desktop gets no console of its own: when
// it was started from one (a command prompt), its standard output and error
// that were not sent elsewhere go there, so --help and messages are seen.
// Does nothing on other systems.
void UseStartingConsole();

// Whether standard error reaches anyone: a console, a file or a pipe. False
// only for a Windows program for the desktop started with none of them (from
// Explorer, say), and only once UseStartingConsole() has looked.
bool ErrorsSeen();

// Tells the player what the start says before or outside the toy: `text`,
// one or more whole lines, goes to standard error as it is; where that
// reaches nobody (see ErrorsSeen), a message box captioned "Zentil" with the
// stop icon shows it too, and returns once the player has read it.
void Complain(const std::string& text);

}  // namespace cli
