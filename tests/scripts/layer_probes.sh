#!/usr/bin/env bash
# The compiler keeps the layers. Each probe is a file compiled with exactly
# the command the build gives a file of one layer (compile_commands.json),
# and includes a header of a layer that layer does not name in the table
# (BUILD_DIR/layers.tsv): the compiler must refuse it, saying that very
# header is not found. For every layer this is tried with each layer it
# does not name; then the includes the layering exists to stop are tried
# from real files of those layers, with quotes and with angle brackets.
# As a control, the same command must compile a probe including its own
# layer's and every named layer's headers, so no refusal comes from a broken
# command. A layer with no files here (the browser page's, natively) is
# left out.
#
#   bash layer_probes.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR=$(cd "${1:?usage: layer_probes.sh BUILD_DIR SOURCE_DIR}" && pwd)
SOURCE_DIR=$(cd "${2:?usage: layer_probes.sh BUILD_DIR SOURCE_DIR}" && pwd)
table=$BUILD_DIR/layers.tsv
commands=$BUILD_DIR/compile_commands.json
[ -s "$table" ] || { echo "no layer table at $table (configure the build first)"; exit 1; }
[ -s "$commands" ] || { echo "no $commands (the build writes it when configured)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A layer's first header, named from src/ as its files include it.
first_header() {
    local root=$BUILD_DIR/layers/$1
    [ -d "$root" ] || return 1
    (cd "$root" && find . -name '*.h' | sort | head -n 1 | sed 's|^\./||')
}

# The file whose command stands for a layer: its first source file, or for
# a layer of headers alone the file the build compiles its headers in.
layer_file() {
    local layer=$1 folders=$2 folder file
    for folder in ${folders//,/ }; do
        file=$(find "$SOURCE_DIR/src/$folder" -maxdepth 1 -name '*.cpp' 2>/dev/null | sort | head -n 1)
        [ -n "$file" ] && { echo "$file"; return; }
    done
    echo "$BUILD_DIR/layer-headers/$layer.cpp"
}

# compile FILE PROBE_TEXT: compiles PROBE_TEXT with FILE's command, syntax
# only; the compiler's messages are left in $work/messages.
compile() {
    local file=$1 text=$2 directory argument skip=0
    local saved=$work/command${file//\//_}
    if [ ! -s "$saved" ]; then
        cmake -DCOMMANDS="$commands" -DFILE="$file" -DOUT="$saved" \
            -P "$SOURCE_DIR/tests/scripts/compile_command.cmake" >"$work/messages" 2>&1 || return 2
    fi
    mapfile -t arguments <"$saved"
    directory=${arguments[0]}
    local command=()
    for argument in "${arguments[@]:1}"; do
        if [ "$skip" -eq 1 ]; then skip=0; continue; fi
        case $argument in
            # The object, the dependency file and the source give way to the probe.
            -o | -c | -MF | -MT | -MQ) skip=1 ;;
            -MD | -MMD) ;;
            *) command+=("$argument") ;;
        esac
    done
    printf '%s\n' "$text" >"$work/probe.cpp"
    (cd "$directory" && "${command[@]}" -fsyntax-only "$work/probe.cpp") >"$work/messages" 2>&1
}

status=0
refused=0
declare -A below_of file_of
declare -a layers
while IFS=$'\t' read -r layer folders below; do
    [ -n "$layer" ] && first_header "$layer" >/dev/null || continue
    layers+=("$layer")
    below_of[$layer]=" ${below//,/ } "
    file_of[$layer]=$(layer_file "$layer" "$folders")
done <"$table"
[ "${#layers[@]}" -ge 6 ] || { echo "only ${#layers[@]} layers built: ${layers[*]}"; exit 1; }

# The name a message gives a file: from the source or the build folder.
shown() {
    local file=${1#"$SOURCE_DIR"/}
    echo "${file#"$BUILD_DIR"/}"
}

# expect_refused LAYER FILE INCLUDE: FILE's command must refuse INCLUDE
# (#include "x/y.h" or <x/y.h>) for its header not being found.
expect_refused() {
    local layer=$1 file=$2 include=$3
    local header=${include:1:${#include}-2}
    compile "$file" "#include $include"
    local result=$?
    if [ "$result" -eq 0 ]; then
        echo "FAIL: layer $layer ($(shown "$file")) compiles #include $include, which its layers do not name"
        status=1
    elif ! grep -Eq "$header'? file not found|$header: No such file" "$work/messages"; then
        echo "FAIL: layer $layer ($(shown "$file")): #include $include failed, but not for a missing header:"
        sed 's/^/    /' "$work/messages" | head -n 8
        status=1
    else
        refused=$((refused + 1))
    fi
}

for layer in "${layers[@]}"; do
    file=${file_of[$layer]}
    before=$refused
    control=""
    for other in "${layers[@]}"; do
        header=$(first_header "$other")
        if [ "$other" = "$layer" ] || [[ ${below_of[$layer]} == *" $other "* ]]; then
            control+="#include \"$header\""$'\n'
        else
            expect_refused "$layer" "$file" "\"$header\""
        fi
    done
    if ! compile "$file" "$control"; then
        echo "FAIL: control: layer $layer ($(shown "$file")) does not compile its own and its named layers' headers:"
        sed 's/^/    /' "$work/messages" | head -n 8
        status=1
    fi
    printf '%-9s %-36s %2d refused; compiles:%s\n' "$layer" "$(shown "$file")" $((refused - before)) \
        "$(printf '%s' "$control" | sed 's/#include "\(.*\)"/ \1/' | tr -d '\n')"
done

# The includes the layering exists to stop, from real files of each layer,
# with quotes and with angle brackets: the app and the screen and sprite do
# not reach the wall, the wall does not reach the stand-ins above it, and
# the shared vocabulary includes nothing. Each file's command must compile
# the allowed include beside it.
while IFS='|' read -r layer file include allowed; do
    [ -n "$layer" ] || continue
    case $file in
        src/*) path=$SOURCE_DIR/$file ;;
        *) path=$BUILD_DIR/$file ;;
    esac
    for form in "\"$include\"" "<$include>"; do
        expect_refused "$layer" "$path" "$form"
    done
    if ! compile "$path" "#include <$allowed>"; then
        echo "FAIL: control: layer $layer ($file) does not compile #include <$allowed>:"
        sed 's/^/    /' "$work/messages" | head -n 8
        status=1
    fi
done <<'EOF'
app|src/app/shell.cpp|backend/backend.h|platform/application.h
app|src/app/board.cpp|backend/headless/headless.h|ddraw/ddraw.h
display|src/display/RkScreen2.cpp|backend/backend.h|ddraw/ddraw.h
display|src/display/RkSprite2.cpp|backend/backend.h|platform/bitmap.h
backend|src/backend/backend.cpp|platform/application.h|backend/headless/headless.h
backend|src/backend/viewport.cpp|platform/gdi.h|base/wintypes.h
base|layer-headers/base.cpp|backend/backend.h|base/virtual_keys.h
base|layer-headers/base.cpp|platform/classes.h|base/wintypes.h
base|layer-headers/base.cpp|ddraw/ddraw.h|base/mouse_button.h
base|layer-headers/base.cpp|app/uZentil.h|base/shift_state.h
EOF

[ "$refused" -gt 0 ] || { echo "no probe was tried"; exit 1; }
[ "$status" -eq 0 ] && echo "$refused forbidden includes refused by the compiler across ${#layers[@]} layers; every control compiled"
exit "$status"
