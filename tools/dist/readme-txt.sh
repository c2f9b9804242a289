#!/usr/bin/env bash
# readme-txt.sh PROGRAM OUT: writes README.txt for the Windows zip: what is in
# it and how to start it, then the program's own --help (its synopsis,
# options, keys, files and exit statuses), so the two never disagree. The
# lines end in CR LF, as Notepad wants them.
set -euo pipefail
program=${1:?usage: readme-txt.sh PROGRAM OUT}
out=${2:?usage: readme-txt.sh PROGRAM OUT}

# Whole outputs are taken and cut here, as in help-to-man.sh: a pipe into
# head may close before the program is done writing.
help=$("$program" --help)
version=$("$program" --version)
version=${version%%$'\n'*}
version=${version#zentil }
summary=${help%%$'\n'*}
[[ "$summary" =~ ^zentil\ -\ (.+)$ ]] || { echo "readme-txt: $program --help does not start with 'zentil - SUMMARY'" >&2; exit 1; }
summary=${BASH_REMATCH[1]}

# The help text from its Usage line on, leaving out the sections that are
# only about the desktop build's environment variables.
reference=$(printf '%s\n' "$help" | awk '
  /^Usage: / { on = 1 }
  /^[A-Z][A-Z ]*$/ { skip = ($0 == "ENVIRONMENT") }
  on && !skip')
for section in OPTIONS KEYS FILES "EXIT STATUS"; do
    grep -qx "$section" <<<"$reference" || { echo "readme-txt: $program --help has no $section section" >&2; exit 1; }
done

title="Zentil $version for Windows (x86-64): $summary"
tmp=$(mktemp "$out.XXXXXX")
trap 'rm -f "$tmp"' EXIT
{
cat <<TEXT
$title
$(printf '%*s' ${#title} '' | tr ' ' '=')

A title screen with a blinking sign and a start button leads to a board of
fourteen hairs over a tiled texture. Click a black stroke of a hair and it
curls a second copy of itself elsewhere; click it again and it goes back.
The right button shows the other display page once; Esc on the board ends
the toy.

WHAT IS HERE
  zentil.exe          the toy
  zentil-replay.exe   plays the toy without a window, fed by a script, and
                      writes its pictures as PNG files (zentil-replay.exe
                      --help tells how)
  demo\\               the demo board: the seven files the toy reads
  README.txt          this text
  LICENSE             the licence (MIT)

HOW TO PLAY
  Extract the whole zip into a folder of its own and double-click
  zentil.exe: given no folder, it plays the demo board beside it. A folder
  dragged onto zentil.exe is played instead, or from a command prompt:

      zentil.exe demo
      zentil.exe --window demo

  It fills the screen without changing the display mode; Alt+Enter switches
  to a window and back. Esc on the board ends it. Your own board is a folder
  of the seven files listed under FILES below. This Windows build opens
  board folders only: a board archive (.zip), which the text below says
  the toy reads, is refused with one line here; extract it into a folder.

  The programs are not signed. The first time, Windows may show "Windows
  protected your PC": choose "More info", then "Run anyway". Nothing is
  installed; delete the folder to remove the toy.

COMMAND LINE
TEXT
printf '%s\n' "$reference"
} | sed 's/$/\r/' >"$tmp"
mv "$tmp" "$out"
trap - EXIT
