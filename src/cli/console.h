// The console a Windows program for the desktop was started from.
#pragma once

namespace cli {

// A Windows program built for the desktop gets no console of its own: when
// it was started from one (a command prompt), its standard output and error
// that were not sent elsewhere go there, so --help and messages are seen.
// Does nothing on other systems.
void UseStartingConsole();

}  // namespace cli
