#!/usr/bin/env bash
# Every include in src/ against the layer table the build writes
# (BUILD_DIR/layers.tsv: layer, its folders, the layers below it that it
# links). A file may include its own layer and the layers its layer names;
# the program starts (files directly in src/) may include any layer. Every
# file must sit in a layer's folder, every include must name a layer's
# folder from src/ (no "..", no bare names), SDL headers belong to the sdl
# layer, emscripten headers to the web layer, zlib's to the archive layer,
# and Windows' headers to the win32 layer and the few places that hand
# names, the command line and the console to the system (layers base, args,
# cli). Includes in angle
# brackets count alike: one whose first folder is a layer's is held to the
# same rules, any other is a system header. Prints each folder with the
# layers it includes, and fails on the first wrong include it lists. Then
# the same check runs on a copy of src/ with wrong includes planted, in
# quotes and angle brackets, and must list each of them and no allowed one.
#
#   bash layers.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=${1:?usage: layers.sh BUILD_DIR SOURCE_DIR}
SOURCE_DIR=$(cd "${2:?usage: layers.sh BUILD_DIR SOURCE_DIR}" && pwd)
table="$BUILD_DIR/layers.tsv"
[ -s "$table" ] || { echo "no layer table at $table (configure the build first)"; exit 1; }

declare -A layer_of_folder allowed project_top  # project_top: the first folders of layers' folders
declare -a order
while IFS=$'\t' read -r layer folders below; do
    [ -n "$layer" ] || continue
    for lower in ${below//,/ }; do
        # The table lists layers bottom up: a layer links only ones listed before it.
        [[ " ${order[*]} " == *" $lower "* ]] || { echo "layer $layer links $lower, which is not below it"; exit 1; }
    done
    order+=("$layer")
    allowed[$layer]=" $layer ${below//,/ } "
    for folder in ${folders//,/ }; do
        layer_of_folder[$folder]=$layer
        project_top[${folder%%/*}]=1
    done
done <"$table"
[ "${#order[@]}" -ge 5 ] || { echo "the layer table names only ${#order[@]} layers"; exit 1; }

# An include in quotes or angle brackets: the bracket, then what it names.
include_pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]*)[">]'

# check_tree SRC: checks every include under SRC; lists each wrong one and
# each folder's layers, and leaves the count checked in $checked.
check_tree() {
    local status=0
    checked=0
    declare -A seen  # folder -> the layers it includes
    cd "$1" || return 1
    while IFS= read -r file; do
        file=${file#./}
        folder=$(dirname "$file")
        folder=${folder#./}
        if [ "$folder" = . ]; then
            own=program
        else
            own=${layer_of_folder[$folder]:-}
            if [ -z "$own" ]; then
                echo "src/$file: its folder src/$folder is in no layer (add it to the table in CMakeLists.txt)"
                status=1
                continue
            fi
        fi
        seen[$folder]=${seen[$folder]:-}
        while IFS= read -r line; do
            number=${line%%:*}
            text=${line#*:}
            [[ $text =~ $include_pattern ]] || continue
            bracket=${BASH_REMATCH[1]}
            target=${BASH_REMATCH[2]}
            [ "$bracket" = '<' ] && form="<$target>" || form="\"$target\""
            if [ "$bracket" = '"' ] || [ -n "${project_top[${target%%/*}]:-}" ]; then
                checked=$((checked + 1))
                if [[ $target == *..* || $target != */* ]]; then
                    echo "src/$file:$number: includes $form; name it from src/ as layer-folder/file"
                    status=1
                    continue
                fi
                to=${layer_of_folder[$(dirname "$target")]:-}
                if [ -z "$to" ]; then
                    echo "src/$file:$number: includes $form, which is in no layer's folder"
                    status=1
                    continue
                fi
                if [ "$own" != program ] && [[ ${allowed[$own]} != *" $to "* ]]; then
                    echo "src/$file:$number: layer $own includes $form of layer $to; it may include only:${allowed[$own]}"
                    status=1
                fi
                [[ " ${seen[$folder]} " == *" $to "* ]] || seen[$folder]="${seen[$folder]} $to"
            elif [[ $target =~ ^(SDL|emscripten|zlib\.h$|(windows|windowsx|shellapi|io|direct)\.h$) ]]; then
                checked=$((checked + 1))
                system=${BASH_REMATCH[1]}
                case $system in
                SDL) homes=" sdl " ;;
                emscripten) homes=" web " ;;
                zlib.h) system=zlib homes=" archive " ;;
                *) system=Windows homes=" win32 base args cli archive " ;;
                esac
                if [ "$own" != program ] && [[ $homes != *" $own "* ]]; then
                    echo "src/$file:$number: layer $own includes a $system header; only these layers may:$homes"
                    status=1
                fi
            fi
        done < <(grep -n 'include' "$file")
    done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
    for folder in $(printf '%s\n' "${!seen[@]}" | sort); do
        if [ "$folder" = . ]; then own=program; else own=${layer_of_folder[$folder]}; fi
        printf '%-20s %-9s includes:%s\n' "src/${folder%.}" "$own" "${seen[$folder]}"
    done
    return "$status"
}

check_tree "$SOURCE_DIR/src"
status=$?
[ "$status" -eq 0 ] || exit "$status"

# The planted includes: the file, the line added, and what the check must
# say of it ("" where the include is allowed and must not be listed).
planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
cp -r "$SOURCE_DIR/src" "$planted/src"
cases=(
    "app/board.cpp|#include <backend/backend.h>|layer app includes <backend/backend.h> of layer backend"
    "display/RkSprite2.cpp|#include \"backend/backend.h\"|layer display includes \"backend/backend.h\" of layer backend"
    "display/RkScreen2.cpp|#  include <backend/headless/headless.h>|layer display includes <backend/headless/headless.h> of layer backend"
    "backend/backend.cpp|#include <platform/application.h>|layer backend includes <platform/application.h> of layer platform"
    "base/wintypes.h|#include <ddraw/ddraw.h>|layer base includes <ddraw/ddraw.h> of layer ddraw"
    "display/RkScreen2.h|#include <SDL.h>|layer display includes a SDL header"
    "platform/textfile.cpp|#include <zlib.h>|layer platform includes a zlib header"
    "app/layout.cpp|#include \"archive/board_archive.h\"|layer app includes \"archive/board_archive.h\" of layer archive"
    "archive/board_place.cpp|#include <platform/board_source.h>|"
    "platform/gdi.cpp|#include <windows.h>|layer platform includes a Windows header"
    "backend/sdl/sdl_keys.cpp|#include <windowsx.h>|layer sdl includes a Windows header"
    "base/file_names.cpp|#include <windows.h>|"
    "app/shell.cpp|#include <app/nowhere/x.h>|includes <app/nowhere/x.h>, which is in no layer's folder"
    "app/shell.cpp|#include \"ddraw/ddraw.h\"|"
    "app/title.cpp|#include <vector>|"
    "display/RkSprite2.h|#include <platform/bitmap.h>|"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r file line _ <<<"$entry"
    printf '%s\n' "$line" >>"$planted/src/$file"
done
report=$(check_tree "$planted/src")
planted_status=$?
[ "$planted_status" -ne 0 ] || { echo "FAIL: the check passed a copy of src/ with wrong includes planted"; status=1; }
for entry in "${cases[@]}"; do
    IFS='|' read -r file line said <<<"$entry"
    if [ -n "$said" ]; then
        grep "^src/$file:" <<<"$report" | grep -qF "$said" ||
            { echo "FAIL: planted in src/$file, '$line' was not listed as: $said"; status=1; }
    else
        target=$(sed -E 's/^#[[:space:]]*include[[:space:]]*//' <<<"$line")
        if grep "^src/$file:" <<<"$report" | grep -qF "$target"; then
            echo "FAIL: planted in src/$file, the allowed '$line' was listed:"
            grep "^src/$file:" <<<"$report" | grep -F "$target" | sed 's/^/    /'
            status=1
        fi
    fi
done
[ "$status" -eq 0 ] && echo "$checked includes checked against ${#order[@]} layers: all allowed; ${#cases[@]} planted includes judged right"
exit "$status"
