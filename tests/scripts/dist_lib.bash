# What the tests of the release zips share (sourced, not run).

# shellcheck source=build_lib.bash
source "$SOURCE_DIR/tests/scripts/build_lib.bash"

# The version the build gives the program.
# Called as $(program_version) || exit 1: a fail in a command substitution
# ends that subshell only.
program_version() {
    local printed
    printed=$("$BUILD_DIR/zentil" --version) || fail "zentil --version failed in the build"
    echo "${printed#zentil }"
}

# The names in ZIP, one a line, folders left out.
zip_names() { unzip -Z1 "$1" | grep -v '/$' | sort; }
