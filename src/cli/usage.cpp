// The usage text: what the program does, its options, keys, files, the
// environment it looks at and its exit statuses.
#include "cli/usage.h"

#include "args/version.h"

namespace cli {

// A raw string literal, so quotes need no escaping, and the line break before the closing
// delimiter gives the ending newline. Nothing here is read from the option rules in options.cpp or
// the exit constants in options.h. A new option, key or board file shows in --help only when it is
// written into this text. The EXIT STATUS section must be kept in step with kExitOk,
// kExitErrorShown, kExitNoDisplay and kExitUsage by hand. Each description starts in the same
// column, and its continuation lines are indented to it.
std::string UsageText() {
    return R"(zentil - a picture toy played with the mouse

Usage: zentil [OPTION]... [FOLDER]

Shows a title with a blinking sign and a start button; a click on the start
button opens a board of hairs, where a click on a black pixel of a hair
toggles it.
The layout and the pictures are read from FOLDER (default: the current
folder), or from a board archive named in its place: a .zip holding them at
its top or inside one folder, whose board files are read into memory;
nothing is written to disk. An archive that is damaged, too large or names
files outside itself is refused with one line saying why.
With no FOLDER, when the current folder holds none of the files below, the
demo board installed with the program is played, and a line on standard
error says so.
An error that stops a step of the play is shown in a message box and also
written to standard error, naming the file it concerns; the program goes on
after the box.

OPTIONS
  --window          play in a resizable 800 x 600 window; the picture is
                    scaled to fit it with its aspect kept
  --fullscreen      play over the whole screen (the default)
  --scale=fit       scale the picture as large as it fits (the default)
  --scale=integer   scale the picture by the largest whole factor that fits,
                    black around it
  --display=N       play on monitor N, counted from 0 (default 0)
  -h, --help        print this text and exit
  --version         print the version and exit

KEYS
  mouse             move the pointer; click the start button, then the hairs
  right button      on the board: show the other display page as it was
  Esc               on the board: end the program
  Alt+Enter         switch between the window and the full screen

FILES
  Read from FOLDER:
  zentil.dat        the layout: where each hair, the sign and the start
                    button are cut from and where they go
  napis.bmp         the title picture: two sign frames and the start button;
                    its palette colours the title
  kurzor1.bmp       the title's pointer picture
  brko.bmp          the board's corner picture; its palette colours the board
  brki.bmp          the hair sheet: two shapes of each hair
  tekstura.bmp      the texture tiled over the board
  kurzor2.bmp       the board's pointer picture

ENVIRONMENT
  ZENTIL_MESSAGE_BOX=window
                    show error messages in a box drawn in the program's own
                    window instead of the desktop's message box
  ZENTIL_PRESENT=renderer
                    redraw the whole window through SDL's renderer on every
                    change, also where only the changed parts could be sent
                    (for comparing the two)

EXIT STATUS
  0                 the program ended (Esc on the board, or a close request)
                    and no error message was shown
  1                 an error message was shown while playing, or no display
                    could be opened
  2                 a mistake on the command line, a FOLDER that cannot be
                    entered, or a board archive refused
)";
}

// The line end is added here, so the version text ends in a newline as UsageText does. The version
// line comes from args::VersionLine with kProgramName passed as the name. A change to kProgramName
// changes this line but not UsageText, which spells the name out in its literal.
std::string VersionText() { return args::VersionLine(kProgramName) + "\n"; }

}  // namespace cli
