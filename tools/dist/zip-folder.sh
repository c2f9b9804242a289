#!/usr/bin/env bash
# zip-folder.sh OUT.zip FOLDER NAME...: zips the NAMEs in FOLDER (files, or
# folders with what they hold) into OUT.zip, paths relative to FOLDER. The
# zip is made beside OUT.zip and moved in place whole, so a failure never
# leaves a part of one; extra attributes (owners, Unix times) stay out.
set -euo pipefail
out=${1:?usage: zip-folder.sh OUT.zip FOLDER NAME...}
folder=${2:?usage: zip-folder.sh OUT.zip FOLDER NAME...}
shift 2
command -v zip >/dev/null || { echo "zip-folder: no zip command (Debian package zip; the Makefile installs it)" >&2; exit 1; }

mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
tmp=$(mktemp "$out.XXXXXX")
trap 'rm -f "$tmp"' EXIT
rm -f "$tmp"  # zip adds to an existing file; it is to make a new one
(cd "$folder" && zip -q -X -r "$tmp" "$@")
mv "$tmp" "$out"
trap - EXIT
