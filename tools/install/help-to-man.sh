#!/usr/bin/env bash
# help-to-man.sh PROGRAM OUT [VERSION]: writes the manual page of PROGRAM
# from its own --help and --version, so the page says what the program says.
# OUT's extension is the section: 6 for the toy itself, 1 for the board
# authors' tools. VERSION stands in for --version with programs that have none.
# The page ends with SEE ALSO: the project's other pages, and the board
# authors' guide at GUIDE (the environment's ZENTIL_GUIDE) where one is given.
#
# The help text is read in the layout the programs print:
#   NAME - SUMMARY           the first line: the page's name and summary
#   Usage: NAME ...          the synopsis
#   text at the left margin  the description, or under a heading its text
#   HEADING                  a line in capitals (or ending in a colon) starts a section
#     TERM  DESCRIPTION      an item: a term, two or more spaces, its description;
#           more words       lines indented to the description (or, under a term
#                            standing alone, well past the term) continue it
#     Some words:            an indented line ending in a colon is text
set -euo pipefail
program=$1
out=$2
section=${out##*.}
case $section in
6) shelf=Games ;;
1) shelf="User Commands" ;;
*) echo "help-to-man: $out ends in no manual section this project uses (.1 or .6)" >&2; exit 1 ;;
esac

help=$("$program" --help)
# Whole outputs are taken and cut here: a pipe into head may close before
# the writer is done, and pipefail would then fail on its SIGPIPE.
version=${3:-$("$program" --version)}
version=${version%%$'\n'*}
first=${help%%$'\n'*}
[[ "$first" =~ ^[^\ ]+\ -\ . ]] || { echo "help-to-man: $program --help does not start with 'NAME - SUMMARY'" >&2; exit 1; }

tmp=$(mktemp "$out.XXXXXX")
trap 'rm -f "$tmp"' EXIT
printf '%s\n' "$help" | awk -v version="$version" -v mansec="$section" -v shelf="$shelf" -v guide="${ZENTIL_GUIDE:-}" '
  # roff treats backslashes and hyphens, and dots or quotes at the start of
  # a line, as markup.
  function text(s) {
    gsub(/\\/, "\\e", s)
    gsub(/-/, "\\-", s)
    if (s ~ /^[.\047]/) s = "\\&" s
    return s
  }
  function flush() {
    if (term != "") { print ".TP"; print "\\fB" text(term) "\\fR"; if (desc != "") print text(desc) }
    term = ""; desc = ""
  }
  function section(title) { flush(); print ".SH " title; gap = 0 }
  NR == 1 {
    name = $1; summary = $0; sub(/^[^ ]+ - /, "", summary)
    print ".TH " toupper(text(name)) " " mansec " \"\" \"" text(version) "\" \"" shelf "\""
    print ".SH NAME"; print text(name) " \\- " text(summary)
    next
  }
  /^Usage: / {
    if (!synopsis) section("SYNOPSIS"); else print ".br"
    synopsis = 1
    line = $0; sub("^Usage: *" name " *", "", line)
    print ".B " text(name); if (line != "") print text(line)
    next
  }
  /^$/ { flush(); gap = 1; next }
  /^[A-Z][A-Z ]*$/ || /^[^ ].*:$/ { heading = $0; sub(/:$/, "", heading); section(toupper(text(heading))); headed = 1; next }
  /^ +[^ ]/ {
    indent = match($0, /[^ ]/) - 1
    line = substr($0, indent + 1)
    if (term != "" && (descColumn ? indent >= descColumn : indent > termIndent + 4)) {
      desc = desc (desc == "" ? "" : " ") line
      if (!descColumn) descColumn = indent
      next
    }
    flush()
    if (line !~ /  / && line ~ /:$/) { print ".PP"; print text(line); gap = 0; next }
    termIndent = indent
    if (match(line, /  +/)) {
      term = substr(line, 1, RSTART - 1); desc = substr(line, RSTART + RLENGTH)
      descColumn = indent + RSTART + RLENGTH - 1
    } else {
      term = line; desc = ""; descColumn = 0
    }
    next
  }
  {
    if (!headed && !described) { section("DESCRIPTION"); described = 1 }
    else { flush(); if (gap) print ".PP" }
    gap = 0
    print text($0)
  }
  END {
    section("SEE ALSO")
    split("zentil 6 zentil-replay 6 zentil-check 1 zentil-pack 1", pages, " ")
    others = ""
    for (i = 1; i in pages; i += 2)
      if (pages[i] != name) others = others (others == "" ? "" : ",\n") ".BR " text(pages[i]) " (" pages[i + 1] ")"
    print others
    if (guide != "") { print ".PP"; print "The board authors\\(aq guide, with the rules of a board and of a board archive:"; print ".IR " text(guide) " ." }
  }
' > "$tmp"
chmod 0644 "$tmp"
mv "$tmp" "$out"
trap - EXIT
