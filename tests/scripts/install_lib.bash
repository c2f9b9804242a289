# What `make install` lays out, for the tests of the install and of the
# Debian package made from it (sourced, not run).

content=(napis.bmp kurzor1.bmp zentil.dat brko.bmp brki.bmp tekstura.bmp kurzor2.bmp)
icon_sizes=(32 48 64 128 256)

# Every file an install lays out, relative to the prefix. A new installed
# file belongs in this list.
expected_files() {
    echo bin/zentil
    echo bin/zentil-replay
    for f in "${content[@]}"; do echo "share/zentil/demo/$f"; done
    echo share/applications/zentil.desktop
    for s in "${icon_sizes[@]}"; do echo "share/icons/hicolor/${s}x$s/apps/zentil.png"; done
    echo share/man/man6/zentil.6
    echo share/man/man6/zentil-replay.6
    echo share/doc/zentil/LICENSE
}
