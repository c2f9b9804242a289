#!/usr/bin/env bash
# readme-txt.sh PROGRAM OUT: writes README.txt for the Windows zip, a text
# for Windows players: what is in the zip, how to start it, their own
# boards, then the options, keys, files and exit statuses, the sections of
# the program's own --help that read the same on every system (so the two
# never disagree), the keys with the one Windows adds. The lines end in
# CR LF, as Notepad wants them.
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

# One section of --help, its heading and its lines.
section() {
    local text
    text=$(printf '%s\n' "$help" | awk -v s="$1" '/^[A-Z][A-Z ]*$/ { on = ($0 == s) } on')
    [ -n "$text" ] || { echo "readme-txt: $program --help has no $1 section" >&2; exit 1; }
    printf '%s\n' "$text"
}
options=$(section OPTIONS)
keys=$(section KEYS)
files=$(section FILES)
statuses=$(section "EXIT STATUS")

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
  LICENSE.txt         the licence (MIT)

HOW TO PLAY
  Extract the whole zip into a folder of its own, then double-click
  zentil.exe there: given no board, it plays the demo board beside it.
  Started from inside the zip, Windows copies zentil.exe alone somewhere
  else; it then says in a box that it found no board and ends.

  It fills the screen without changing the display mode; Alt+Enter switches
  to a window and back. Esc on the board ends it, Alt+F4 anywhere.

  The programs are not signed. The first time, Windows may show "Windows
  protected your PC": choose "More info", then "Run anyway". Nothing is
  installed; delete the folder to remove the toy.

YOUR OWN BOARD
  A board is a folder of the seven files listed under FILES below, or a
  .zip holding them at its top or inside one folder (as zentil-pack --zip
  makes it; the zip is read as it is, nothing is extracted). Drag the
  folder or the .zip onto zentil.exe, or name it in a command prompt:

      zentil.exe demo
      zentil.exe --window "My board.zip"

  What is wrong with a board (a missing picture, a damaged or hostile zip)
  shows in a box captioned Zentil, and the exit status says it too.

COMMAND LINE
  zentil.exe [OPTION]... [FOLDER or BOARD.zip]

$options

$keys
  Alt+F4            end the program, on the title or the board

$files

$statuses
TEXT
} | sed 's/$/\r/' >"$tmp"
chmod 0644 "$tmp"
mv "$tmp" "$out"
trap - EXIT
