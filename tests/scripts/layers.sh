#!/usr/bin/env bash
# Every include in src/ against the layer table the build writes
# (BUILD_DIR/layers.tsv: layer, its folders, the layers below it that it
# links). A file may include its own layer and the layers its layer names;
# the program starts (files directly in src/) may include any layer. Every
# file must sit in a layer's folder, every include must name a layer's
# folder from src/ (no "..", no bare names), SDL headers belong to the sdl
# layer and emscripten headers to the web layer, and Windows' headers to the
# win32 layer and the few places that hand names, the command line and the
# console to the system (layers base, args, cli). Prints each folder with
# the layers it includes, and fails on the first wrong include it lists.
#
#   bash layers.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=${1:?usage: layers.sh BUILD_DIR SOURCE_DIR}
SOURCE_DIR=${2:?usage: layers.sh BUILD_DIR SOURCE_DIR}
table="$BUILD_DIR/layers.tsv"
[ -s "$table" ] || { echo "no layer table at $table (configure the build first)"; exit 1; }

declare -A layer_of_folder allowed
declare -a order
while IFS=$'\t' read -r layer folders below; do
    [ -n "$layer" ] || continue
    for lower in ${below//,/ }; do
        # The table lists layers bottom up: a layer links only ones listed before it.
        [[ " ${order[*]} " == *" $lower "* ]] || { echo "layer $layer links $lower, which is not below it"; exit 1; }
    done
    order+=("$layer")
    allowed[$layer]=" $layer ${below//,/ } "
    for folder in ${folders//,/ }; do layer_of_folder[$folder]=$layer; done
done <"$table"
[ "${#order[@]}" -ge 5 ] || { echo "the layer table names only ${#order[@]} layers"; exit 1; }

status=0
checked=0
declare -A seen  # folder -> the layers it includes
cd "$SOURCE_DIR/src" || exit 1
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
        if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]*)\" ]]; then
            target=${BASH_REMATCH[1]}
            checked=$((checked + 1))
            if [[ $target == *..* || $target != */* ]]; then
                echo "src/$file:$number: includes \"$target\"; name it from src/ as layer-folder/file"
                status=1
                continue
            fi
            to=${layer_of_folder[$(dirname "$target")]:-}
            if [ -z "$to" ]; then
                echo "src/$file:$number: includes \"$target\", which is in no layer's folder"
                status=1
                continue
            fi
            if [ "$own" != program ] && [[ ${allowed[$own]} != *" $to "* ]]; then
                echo "src/$file:$number: layer $own includes \"$target\" of layer $to; it may include only:${allowed[$own]}"
                status=1
            fi
            [[ " ${seen[$folder]} " == *" $to "* ]] || seen[$folder]="${seen[$folder]} $to"
        elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(SDL|emscripten|windows|windowsx|shellapi|io|direct)[^\>]*\> ]]; then
            checked=$((checked + 1))
            system=${BASH_REMATCH[1]}
            case $system in
            SDL) homes=" sdl " ;;
            emscripten) homes=" web " ;;
            *) system=Windows homes=" win32 base args cli " ;;
            esac
            if [ "$own" != program ] && [[ $homes != *" $own "* ]]; then
                echo "src/$file:$number: layer $own includes a $system header; only these layers may:$homes"
                status=1
            fi
        fi
    done < <(grep -n 'include' "$file")
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

[ "$checked" -gt 0 ] || { echo "no includes found under $SOURCE_DIR/src"; exit 1; }
for folder in $(printf '%s\n' "${!seen[@]}" | sort); do
    if [ "$folder" = . ]; then own=program; else own=${layer_of_folder[$folder]}; fi
    printf '%-20s %-9s includes:%s\n' "src/${folder%.}" "$own" "${seen[$folder]}"
done
[ "$status" -eq 0 ] && echo "$checked includes checked against ${#order[@]} layers: all allowed"
exit "$status"
