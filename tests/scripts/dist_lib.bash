# What the tests of the release zips share (sourced, not run).

# The value of a cache entry of the build, or nothing.
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD_DIR/CMakeCache.txt" | head -n 1; }

# The version the build gives the program.
program_version() {
    local printed
    printed=$("$BUILD_DIR/zentil" --version) || fail "zentil --version failed in the build"
    echo "${printed#zentil }"
}

# The names in ZIP, one a line, folders left out.
zip_names() { unzip -Z1 "$1" | grep -v '/$' | sort; }

# A release file that cannot be checked here: ctest shows the test as
# skipped, with the reason.
skip() { echo "SKIP: $*"; exit 77; }
