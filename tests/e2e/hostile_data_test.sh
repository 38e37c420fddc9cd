#!/usr/bin/env bash
# A data file full of terminal controls, shown by the real binary: qavlin\notes\intro of a
# scratch copy of the data tree is replaced by an entry whose title and body hold escape
# sequences (ESC [ 2 J, ESC ] 0 ; title BEL, and their one-byte C1 forms), every control byte
# from 1 to 31, every byte from 127 to 255 and a NUL. Notes 2 shows it; the terminal must then
# show exactly the grid that the Console works out for it, which a headless run of the same
# tree gives (norvalix_headless_screen, built beside the program): every byte is a glyph or
# the Console's own control action, nothing reaches the terminal as a control, the screen is
# not cleared and the window title is not set.
source "$(dirname "$0")/lib.sh" "$@" || exit 2

headless=${NORVALIX_HEADLESS_SCREEN:-$(dirname "$E2E_BIN")/norvalix_headless_screen}
[ -x "$headless" ] || e2e_fail "no norvalix_headless_screen beside the binary ($headless)"

E2E_DATA=$E2E_SCRATCH/data
mkdir -p "$E2E_DATA"
cp -R "$(cd "$2" && pwd)/qavlin" "$E2E_DATA/" || e2e_fail "cannot copy the data tree"
intro=$E2E_DATA/qavlin/notes/intro

# bytes N...: the bytes with those values.
bytes() {
    local b
    for b in "$@"; do printf "\\$(printf '%03o' "$b")"; done
}
crlf() { printf '\r\n'; }
esc=$(bytes 27)
bel=$(bytes 7)
{
    # The title: a clear-screen sequence, a window-title sequence, and the same in C1 bytes
    # (155 is CSI, 157 OSC, 156 ST).
    printf 'HOSTILE %s[2J %s]0;pwned%s C1 ' "$esc" "$esc" "$bel"
    bytes 155; printf '2J '; bytes 157; printf '0;pwned'; bytes 156; printf ' END'; crlf
    # The line that is never shown.
    printf 'skipped %s]0;skipped%s' "$esc" "$bel"; crlf
    # Body. A form feed first blanks the window, while it is still empty.
    printf 'FF:'; bytes 12; printf 'after FF'; crlf
    printf 'CSI: %s[2J%s[H%s[31mRED%s[0m %s[?1049l%s[?25h plain' \
        "$esc" "$esc" "$esc" "$esc" "$esc" "$esc"; crlf
    printf 'OSC: %s]0;pwned%s %s]2;pwned%s\\ after' "$esc" "$bel" "$esc" "$esc"; crlf
    printf 'C0 glyphs:'; bytes 1 2 3 4 5 6 8 $(seq 14 25) 27; printf '|'; crlf
    printf 'TAB:'; bytes 9; printf 'x'; bytes 9 9; printf 'y BEL:'; bytes 7; printf 'z'; crlf
    # A line feed breaks the row; a carriage return right after a line feed stays in the line.
    printf 'LF:'; bytes 10; printf 'after LF'; bytes 10 13; printf 'after LF CR'; crlf
    printf 'DEL and C1:'; bytes 127; bytes $(seq 128 159); printf '|'; crlf
    printf 'High:'; bytes $(seq 160 255); printf '|'; crlf
    printf 'NUL:'; bytes 0; printf 'dropped'; crlf
    # Cursor moves last, as they write over what stands: right, left, up and down in the
    # window, then 11 to its top row.
    printf 'moves:'; bytes 28 28; printf 'R'; bytes 29 29 29; printf 'L'; bytes 30; printf 'U'
    bytes 31 31; printf 'D'; bytes 11; printf 'TOP'; crlf
    # A Ctrl-Z ends what can be read of the file, in the middle of a line.
    printf 'last'; bytes 26; printf ' after Ctrl-Z'; crlf
    printf 'never shown'; crlf
} >"$intro" || e2e_fail "cannot write $intro"

# Every byte from 1 to 31 and from 127 to 255 is in the entry.
for b in $(seq 1 31) $(seq 127 255); do
    LC_ALL=C grep -q "$(bytes "$b")" "$intro" 2>/dev/null || [ "$b" = 10 ] || [ "$b" = 13 ] ||
        e2e_fail "the entry lacks byte $b"
done

expected=$E2E_SCRATCH/expected.txt
"$headless" "$E2E_DATA" $'\r' $'6\r' $'2\r' >"$expected" ||
    e2e_fail "the headless run of Notes 2 failed"
[ "$(wc -l <"$expected")" -eq 25 ] || e2e_fail "the headless run gave no 25 rows"

e2e_start hostile
title_before=$(e2e_tmux display-message -p -t hostile '#{pane_title}')
e2e_open_notes_file
e2e_wait_for_screen "$expected" "the hostile entry as the Console draws it"
e2e_pass "Notes 2: the terminal shows exactly the grid the Console computes"

screen=$(e2e_capture)
rule=$(printf '═%.0s' {1..80})
[ "$(sed -n 1p <<<"$screen")" = "HOSTILE ←[2J ←]0;pwned C1 ¢2J ¥0;pwned£ END" ] ||
    e2e_fail "row 1 is not the title with ESC as ← and C1 bytes as their glyphs"
[ "$(sed -n 2p <<<"$screen")" = "$rule" ] && [ "$(sed -n 23p <<<"$screen")" = "$rule" ] ||
    e2e_fail "the rules on rows 2 and 23 are gone"
e2e_pass "ESC [ 2 J and CSI 2 J cleared nothing: the title and both rules stand"
grep -q 'skipped\|after Ctrl-Z\|never shown' <<<"$screen" &&
    e2e_fail "the skipped line or bytes after the Ctrl-Z are on the screen"
e2e_pass "line 2 and everything after the Ctrl-Z stay unseen"
e2e_expect_cursor 25 23 "(after the end-of-file prompt)"

title_after=$(e2e_tmux display-message -p -t hostile '#{pane_title}')
[ "$title_after" = "$title_before" ] ||
    e2e_fail "the pane title changed from \"$title_before\" to \"$title_after\""
e2e_pass "the window title is unchanged (\"$title_after\")"
alternate=$(e2e_tmux display-message -p -t hostile '#{alternate_on}')
[ "$alternate" = 1 ] || e2e_fail "ESC [ ? 1049 l in the data left the alternate screen"
e2e_pass "ESC [ ? 1049 l in the data did not leave the alternate screen"

e2e_type 0
e2e_enter
e2e_wait_for "NOTES ABOUT NORVALIX" "the Notes menu after 0"
e2e_type 6
e2e_enter
e2e_wait_for_screen "$E2E_DIR/expected/main_menu.txt" "the main menu after Notes 6"
e2e_type 7
e2e_enter
e2e_wait_for_exit
e2e_expect_status 0
e2e_expect_modes_restored
e2e_expect_terminal_usable
