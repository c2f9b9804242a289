# What the tests read of the builds beside the one under test (sourced, not
# run). The sourcing script sets BUILD_DIR and SOURCE_DIR first.

# The value of a cache entry of the build, or nothing.
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD_DIR/CMakeCache.txt" | head -n 1; }

# The Windows build's folder: the one the build was told of, else build-win
# beside the sources, where `make windows` puts it.
windows_build() {
    local win
    win=$(cache_value ZENTIL_WIN_BUILD)
    echo "${win:-$SOURCE_DIR/build-win}"
}

# What cannot be checked here: ctest shows the test as skipped, with the
# reason.
skip() { echo "SKIP: $*"; exit 77; }
