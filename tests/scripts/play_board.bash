# The demo board played through the real program on a real X server, shared
# by e2e_play.sh (the Linux program over the whole screen) and wine_play.sh
# (the Windows program under Wine, in a window): the title shows once the
# pointer moves, the sign blinks, the start click opens the board, a click on
# hair 1 shows its second copy, a move into the corner picture moves the real
# pointer out of it, a board move leaves no pointer picture behind, a right
# click shows the other page, and Esc ends the program with status 0. The
# expected colours come from the content's own pictures at the places its
# zentil.dat gives, and for the pointer's trail and the two pages from the
# replay driver playing the same board, all seen through the page's place on
# the screen. Sourced after e2e_lib.bash; the caller defines play_start
# CONTENT, which starts the X server and the program on CONTENT and sets the
# page's place (E2E_VX E2E_VY E2E_VW E2E_VH).

content=${content:-$BUILD_DIR/demo-content}  # the caller may play another copy of it
for f in zentil.dat napis.bmp kurzor1.bmp brko.bmp brki.bmp tekstura.bmp kurzor2.bmp; do
    [ -f "$content/$f" ] || e2e_fail "the demo content lacks $f"
done
e2e_require
[ -x "$BUILD_DIR/zentil-replay" ] || e2e_fail "cannot run: no $BUILD_DIR/zentil-replay"
probe="$BUILD_DIR/zentil-xwdprobe"

# ---- the geometry, read as the program reads it ----------------------------
# A CR ends a line and a lone LF does not, so CR LF and CR files both split
# at CR here. Line 1 is a heading, lines 2-15 the hairs, 16-18 the signs.
mapfile -t lines < <(tr -d '\n' <"$content/zentil.dat" | tr '\r' '\n')
((${#lines[@]} >= 18)) || e2e_fail "zentil.dat has ${#lines[@]} lines, not 18"
for ((i = 1; i <= 14; ++i)); do read -ra "hair$i" <<<"${lines[i]}"; done
for k in 1 2 3; do read -ra "sign$k" <<<"${lines[14 + k]}"; done
read -r k1w k1h < <("$probe" bmpsize "$content/kurzor1.bmp")
read -r k2w k2h < <("$probe" bmpsize "$content/kurzor2.bmp")
read -r bw bh < <("$probe" bmpsize "$content/brko.bmp")
read -r tw th < <("$probe" bmpsize "$content/tekstura.bmp")

# Whether page point ($1, $2) lies in the rectangle at ($3, $4) of size $5 x $6.
inside() { (($1 >= $3 && $1 < $3 + $5 && $2 >= $4 && $2 < $4 + $6)); }

# "X,Y RRGGBB" lines for page points "X,Y" that should show picture $1 at
# picture points "PX,PY" (the two lists pair up in order).
expect_picture() {
    local picture=$1 n=$2
    shift 2
    paste -d' ' <(printf '%s\n' "${@:1:n}") <("$probe" bmp "$content/$picture" "${@:n+1}" | cut -d' ' -f2)
}

# The caller's way of starting the program on the content, with its X
# server and the page's place on the screen.
play_start "$content"
sleep 0.5
if box=$(e2e_box); then e2e_fail "a message box is up at the start: the demo content could not be read"; fi

# ---- title: sign frame 1 and the start button once the pointer moves ---------
# A grid of points over cut-out $1 of napis.bmp, both as page points and as
# picture points; points under the title pointer at ($2, $3) are left out.
sign_points() {
    local -n s="sign$1"
    local i j dx dy page=() pic=()
    for i in 1 3 5 7 9; do
        for j in 1 3 5 7 9; do
            dx=$((s[2] * i / 10)) dy=$((s[3] * j / 10))
            inside $((s[4] + dx)) $((s[5] + dy)) "$2" "$3" "$k1w" "$k1h" && continue
            page+=("$((s[4] + dx)),$((s[5] + dy))") pic+=("$((s[0] + dx)),$((s[1] + dy))")
        done
    done
    expect_picture napis.bmp ${#page[@]} "${page[@]}" "${pic[@]}"
}

# The pointer goes to a page corner clear of all three cut-outs.
clear_of_signs() {
    local k
    for k in 1 2 3; do
        local -n s="sign$k"
        (($1 < s[4] + s[2] && s[4] < $1 + k1w && $2 < s[5] + s[3] && s[5] < $2 + k1h)) && return 1
    done
    return 0
}
for corner in "0 0" "$((800 - k1w)) $((600 - k1h))" "0 $((600 - k1h))" "$((800 - k1w)) 0"; do
    read -r px py <<<"$corner"
    clear_of_signs "$px" "$py" && break
done
clear_of_signs "$px" "$py" || e2e_fail "no page corner leaves the title pointer clear of the signs"

frame1=$(sign_points 1 "$px" "$py")
button=$(sign_points 3 "$px" "$py")
# The window appears under the pointer, which is itself a move (X reports
# the pointer entering it), so the title may show before our first move.
e2e_move "$(e2e_screen_point "$px" "$py")"
# Where the page is drawn one to one (a window of its size), the whole title
# is held against the replay driver's shot after the same move.
if ((E2E_VW == 800 && E2E_VH == 600)); then
    printf 'move %s %s\nshot %s\n' "$px" "$py" "$E2E_WORK/title.png" | "$BUILD_DIR/zentil-replay" -C "$content" - \
        >"$E2E_WORK/replay.out" 2>&1 || e2e_fail "the replay driver failed: $(cat "$E2E_WORK/replay.out")"
    e2e_await_shot "the whole title as the replay driver draws it" "$E2E_WORK/title.png"
fi
e2e_await_screen "sign frame 1 after the first move" "$frame1"
cp "$E2E_WORK/screen.xwd" "$E2E_WORK/frame1.xwd"
e2e_await_screen "the start button" "$button"

# ---- the sign blinks: frame 2, then frame 1 again -------------------------------
# Only points where frame 2 differs from what shows now can tell the change.
frame2_all=$(sign_points 2 "$px" "$py")
mapfile -t now < <(e2e_seen "$E2E_WORK/frame1.xwd" $(cut -d' ' -f1 <<<"$frame2_all"))
frame2=$(paste -d' ' <(cat <<<"$frame2_all") <(printf '%s\n' "${now[@]}") | awk '$2 != $3 {print $1, $2}')
(($(wc -l <<<"$frame2") >= 3)) || e2e_fail "sign frames 1 and 2 look alike at the sampled points"
e2e_await_screen "sign frame 2 a second later" "$frame2"
e2e_await_screen "sign frame 1 again" "$frame1"

# ---- the start click: the pointer's centre inside the start button ------------
cx=$((sign3[4] + sign3[2] / 2)) cy=$((sign3[5] + sign3[3] / 2))
sx=$((cx - k1w / 2)) sy=$((cy - k1h / 2))
((sx >= 0 && sy >= 0 && sx <= 800 - k1w && sy <= 600 - k1h)) ||
    e2e_fail "the title pointer cannot be centred on the start button from $sx,$sy"
e2e_move "$(e2e_screen_point "$sx" "$sy")"
e2e_xdotool click 1

# The board: the corner picture and the texture, where no hair and no
# pointer lies over them.
under_hair() {  # page point $1,$2 under any hair's shapes or second copy
    local i
    for ((i = 1; i <= 14; ++i)); do
        local -n h="hair$i"
        inside "$1" "$2" "${h[10]}" "${h[11]}" "${h[2]}" "${h[3]}" && return 0
        inside "$1" "$2" "${h[12]}" "${h[13]}" "${h[6]}" "${h[7]}" && return 0
        inside "$1" "$2" "${h[8]}" "${h[9]}" "${h[2]}" "${h[3]}" && return 0
    done
    return 1
}
under_pointer() { inside "$1" "$2" "$sx" "$sy" $((k1w > k2w ? k1w : k2w)) $((k1h > k2h ? k1h : k2h)); }
corner_page=() corner_pic=()
for i in 1 3 5 7 9; do
    for j in 1 3 5 7 9; do
        x=$((bw * i / 10)) y=$((bh * j / 10))
        under_hair "$x" "$y" || under_pointer "$x" "$y" && continue
        corner_page+=("$x,$y") corner_pic+=("$x,$y")
    done
done
texture_page=() texture_pic=()
for ((y = 7; y < 600; y += 53)); do
    for ((x = 11; x < 800; x += 67)); do
        inside "$x" "$y" 0 0 "$bw" "$bh" || under_hair "$x" "$y" || under_pointer "$x" "$y" && continue
        texture_page+=("$x,$y") texture_pic+=("$((x % tw)),$((y % th))")
    done
done
((${#corner_page[@]} >= 5)) || e2e_fail "fewer than 5 sampled points of the corner picture are left uncovered"
((${#texture_page[@]} >= 5)) || e2e_fail "fewer than 5 sampled points of the texture are left uncovered"
e2e_await_screen "the corner picture of the board" \
    "$(expect_picture brko.bmp ${#corner_page[@]} "${corner_page[@]}" "${corner_pic[@]}")"
e2e_await_screen "the texture of the board" \
    "$(expect_picture tekstura.bmp ${#texture_page[@]} "${texture_page[@]}" "${texture_pic[@]}")"

# ---- a click on a black pixel of hair 1's first shape toggles it -----------------
# hair1: ShapeA left top width height, ShapeB ..., PosToggled, PosA, PosB.
read -r bx by < <("$probe" bmpfind "$content/brki.bmp" "${hair1[0]}" "${hair1[1]}" \
    $((hair1[0] + hair1[2])) $((hair1[1] + hair1[3])) 000000) ||
    e2e_fail "hair 1's first shape has no black pixel to click"
clickx=$((hair1[10] + bx - hair1[0])) clicky=$((hair1[11] + by - hair1[1]))
inside "$clickx" "$clicky" 0 0 "$bw" "$bh" && e2e_fail "hair 1's black pixel lies under the corner picture"

# The second copy's pixels: ShapeA's non-white pixels at PosToggled, where no
# later hair and no pointer lies over them.
copy_page=() copy_pic=()
for ((dy = 0; dy < hair1[3]; dy += 3)); do
    for ((dx = 0; dx < hair1[2]; dx += 2)); do
        x=$((hair1[8] + dx)) y=$((hair1[9] + dy)) skip=0
        for ((i = 2; i <= 14; ++i)); do
            declare -n h="hair$i"
            if inside "$x" "$y" "${h[10]}" "${h[11]}" "${h[2]}" "${h[3]}" ||
                inside "$x" "$y" "${h[12]}" "${h[13]}" "${h[6]}" "${h[7]}"; then skip=1; break; fi
        done
        ((skip)) && continue
        inside "$x" "$y" "$clickx" "$clicky" "$k2w" "$k2h" && continue
        inside "$x" "$y" "$sx" "$sy" "$k1w" "$k1h" && continue
        copy_page+=("$x,$y") copy_pic+=("$((hair1[0] + dx)),$((hair1[1] + dy))")
    done
done
((${#copy_page[@]})) || e2e_fail "every point of hair 1's second copy is covered"
copy_all=$(expect_picture brki.bmp ${#copy_page[@]} "${copy_page[@]}" "${copy_pic[@]}" | grep -v ' FFFFFF$')
e2e_move "$(e2e_screen_point "$clickx" "$clicky")"
sleep 0.3
e2e_dump "$E2E_WORK/untoggled.xwd"
mapfile -t now < <(e2e_seen "$E2E_WORK/untoggled.xwd" $(cut -d' ' -f1 <<<"$copy_all"))
copy=$(paste -d' ' <(cat <<<"$copy_all") <(printf '%s\n' "${now[@]}") | awk '$2 != $3 {print $1, $2}' | head -n 24)
(($(wc -l <<<"$copy") >= 3)) || e2e_fail "hair 1's second copy would not change the screen at 3 sampled points"
e2e_xdotool click 1
e2e_await_screen "hair 1's second copy after the click" "$copy"

# ---- the board pointer is pushed out of the corner picture ---------------------
# A move into the corner picture is put on the first column right of it
# when the stored position lies right of the picture (else on the first row
# below it), and the program moves the real pointer there: the confined
# page point mapped back to the screen.
if ((clickx >= bw)); then pushx=$bw pushy=$((bh / 2)); else pushx=$((bw / 2)) pushy=$bh; fi
e2e_move "$(e2e_screen_point $((bw / 2)) $((bh / 2)))"
e2e_to_screen "$pushx" "$pushy"
pointer_pushed() {
    eval "$(e2e_xdotool getmouselocation --shell)"
    [ "$X,$Y" = "$E2E_POINT" ]
}
e2e_poll pointer_pushed ||
    e2e_fail "the pointer stayed at screen $X,$Y; the program should have moved it to $E2E_POINT (page $pushx,$pushy)"
echo "seen: the pointer pushed out of the corner picture to screen $E2E_POINT"

# ---- a board move leaves no pointer picture behind; a right click flips --------
# The replay driver plays the same board (the start click, the toggle, then
# the moves below) and gives the expected pictures. Each move draws on one
# page only, so the pointer's picture on the page brought up by a move stood
# there two moves ago: three moves to A, B and D, and after the last the
# places A and B must show the board with no pointer (the board as the
# replay driver draws it with the same clicks and no move, the pointer never
# drawn). The two pages then show the pointer at D and at B: a right click
# brings up the other one, a second the first again. Earlier desktop moves
# leave nothing there two moves on, so only the places A, B and D are
# compared, and none overlaps where the pointer stood at the toggle (a page
# may keep the board from before the toggle there) or the pushed place.
overlaps() {  # rectangles $1,$2 and $3,$4, both the size of the board pointer
    (($1 < $3 + k2w && $3 < $1 + k2w && $2 < $4 + k2h && $4 < $2 + k2h))
}
places=()
for ((y = 600 - k2h - 6; y >= bh + 6 && ${#places[@]} < 3; y -= k2h + 13)); do
    for ((x = 800 - k2w - 6; x >= bw + 6 && ${#places[@]} < 3; x -= 2 * k2w + 17)); do
        overlaps "$x" "$y" "$clickx" "$clicky" || overlaps "$x" "$y" "$pushx" "$pushy" && continue
        clash=0
        for p in "${places[@]}"; do overlaps "$x" "$y" ${p/,/ } && clash=1; done
        ((clash)) || places+=("$x,$y")
    done
done
((${#places[@]} == 3)) || e2e_fail "the board has no room for three pointer places apart from each other"
placeA=${places[0]} placeB=${places[1]} placeD=${places[2]}

{
    printf '%s\n' "move $sx $sy" "down left $sx $sy" "down left $clickx $clicky" "state" "shot $E2E_WORK/bare.png"
    printf '%s\n' "move ${placeA/,/ }" "shot $E2E_WORK/a.png" "move ${placeB/,/ }" "move ${placeD/,/ }"
    printf '%s\n' "shot $E2E_WORK/d.png" "shot-hidden $E2E_WORK/hidden.png"
    printf '%s\n' "down right ${placeD/,/ }" "shot $E2E_WORK/right.png" "down right ${placeD/,/ }" "shot $E2E_WORK/right2.png"
} >"$E2E_WORK/board.script"
"$BUILD_DIR/zentil-replay" -C "$content" "$E2E_WORK/board.script" >"$E2E_WORK/replay.out" 2>&1 ||
    e2e_fail "the replay driver failed: $(cat "$E2E_WORK/replay.out")"
state=$(grep '^{' "$E2E_WORK/replay.out" | head -n1)
[[ $state == *'"FInTitle":false'* && $state == *'"FFreshPage":true'* ]] ||
    e2e_fail "the replay driver's board did not open untouched: $state"
[ "$(grep -o '"Toggled":[a-z]*' <<<"$state" | head -n1)" = '"Toggled":true' ] ||
    e2e_fail "the replay driver's click at $clickx,$clicky did not toggle hair 1"

rect_points() {  # every page point of the board pointer's rectangle at "X,Y" $1
    local x y
    for ((y = ${1#*,}; y < ${1#*,} + k2h; ++y)); do
        for ((x = ${1%,*}; x < ${1%,*} + k2w; ++x)); do echo "$x,$y"; done
    done
}
# "X,Y RRGGBB" lines: what replay shot $1 shows at the pointer's places $2...
# (a failure ends only the command substitution, so callers exit on it)
expect_shot() {
    local shot=$1 place points=()
    shift
    for place in "$@"; do mapfile -t -O ${#points[@]} points < <(rect_points "$place"); done
    "$probe" png "$shot" "${points[@]}" || e2e_fail "cannot read $shot"
}
# The lines of list $2 for points inside the pointer's rectangle at "X,Y" $1,
# or outside it with $3 = out.
at_place() {
    awk -v l="${1%,*}" -v t="${1#*,}" -v w="$k2w" -v h="$k2h" -v want="${3:-in}" '
        { split($1, p, ","); inside = p[1] >= l && p[1] < l + w && p[2] >= t && p[2] < t + h
          if ((want == "in") == inside) print }' <<<"$2"
}
# How many points differ between two such lists.
differing() { paste -d' ' <(cat <<<"$1") <(cat <<<"$2") | awk '$2 != $4' | wc -l; }

bare=$(expect_shot "$E2E_WORK/bare.png" "$placeA" "$placeB" "$placeD") || exit 1
pointerA=$(expect_shot "$E2E_WORK/a.png" "$placeA") || exit 1
(($(differing "$pointerA" "$(expect_shot "$E2E_WORK/bare.png" "$placeA")") >= 3)) ||
    e2e_fail "the board pointer at $placeA would differ from the board at fewer than 3 points"
shown=$(expect_shot "$E2E_WORK/d.png" "$placeA" "$placeB" "$placeD") || exit 1
hidden=$(expect_shot "$E2E_WORK/hidden.png" "$placeA" "$placeB" "$placeD") || exit 1
right=$(expect_shot "$E2E_WORK/right.png" "$placeA" "$placeB" "$placeD") || exit 1
right2=$(expect_shot "$E2E_WORK/right2.png" "$placeA" "$placeB" "$placeD") || exit 1
(($(differing "$shown" "$bare") > 0 && $(differing "$hidden" "$bare") > 0 && $(differing "$shown" "$hidden") > 0)) ||
    e2e_fail "the replay driver's pages do not show the pointer at $placeD and at $placeB"
(($(differing "$shown" "$right2") == 0 && $(differing "$hidden" "$right") == 0)) ||
    e2e_fail "the replay driver's right clicks did not bring up the other page"

e2e_move "$(e2e_screen_point ${placeA/,/ })"
e2e_await_screen "the board pointer at $placeA" "$pointerA"
e2e_move "$(e2e_screen_point ${placeB/,/ })"
e2e_await_screen "the board pointer at $placeB" "$(at_place "$placeB" "$hidden")"
e2e_move "$(e2e_screen_point ${placeD/,/ })"
e2e_await_screen "the board pointer at $placeD, no pointer picture left at $placeA or $placeB" \
    "$(at_place "$placeD" "$shown"; at_place "$placeD" "$bare" out)"
e2e_xdotool click 3
e2e_await_screen "the other page after a right click: the pointer at $placeB again, none at $placeD" "$right"
e2e_xdotool click 3
e2e_await_screen "the first page again after a second right click" "$right2"

# ---- Esc ends the program ---------------------------------------------------------
e2e_xdotool key Escape
e2e_expect_exit "Esc"
echo "PASS"
