# What `make install` lays out, for the tests of the install and of the
# Debian package made from it (sourced, not run).

content=(napis.bmp kurzor1.bmp zentil.dat brko.bmp brki.bmp tekstura.bmp kurzor2.bmp)
icon_sizes=(32 48 64 128 256)
# The installed programs: the toy and its replay driver (manual section 6),
# the board authors' check and pack (section 1).
programs=(zentil zentil-replay zentil-check zentil-pack)
man_section() { case $1 in zentil | zentil-replay) echo 6 ;; *) echo 1 ;; esac; }

# Every file an install lays out, relative to the prefix. A new installed
# file belongs in this list.
expected_files() {
    for p in "${programs[@]}"; do echo "bin/$p"; done
    for f in "${content[@]}"; do echo "share/zentil/demo/$f"; done
    echo share/applications/zentil.desktop
    for s in "${icon_sizes[@]}"; do echo "share/icons/hicolor/${s}x$s/apps/zentil.png"; done
    for p in "${programs[@]}"; do echo "share/man/man$(man_section "$p")/$p.$(man_section "$p")"; done
    echo share/doc/zentil/LICENSE
    echo share/doc/zentil/boards.md
}
