#!/usr/bin/env bash
# The last screen after the program hands the terminal back, in a terminal with an alternate
# screen (xterm-256color) and in ones without (linux, vt100): main menu item 7, a fatal error
# (printer echo to a pipe nobody reads) and a break in the splash. With an alternate screen the program's
# text is written once on the normal screen (nothing for a cleared one); without one the grid
# stays where it stood and the shell's prompt comes below row 25. A fatal end always adds one
# line on standard error naming the error.
source "$(dirname "$0")/lib.sh" "$@" || exit 2

headless=${NORVALIX_HEADLESS_SCREEN:-$(dirname "$E2E_BIN")/norvalix_headless_screen}
[ -x "$headless" ] || e2e_fail "no norvalix_headless_screen beside the binary ($headless)"
main_menu=$E2E_DIR/expected/main_menu.txt
fatal_line="norvalix: Device timeout (error 24): Unknown source of error:  Chkdsk, etc."

# start TERM RUN [ARG...]: the binary under TERM, with the arguments, in a new session;
# --faketime-speed-x2 among them makes the clock run twice, not ten times, as fast.
start() {
    local term=$1 run=$2 args="" a
    shift 2
    local speed="export FAKETIME='+0 x10'"
    for a in "$@"; do
        if [ "$a" = --faketime-speed-x2 ]; then speed="export FAKETIME='+0 x2'"; continue; fi
        args+=" $(printf '%q' "$a")"
    done
    e2e_start_wrapped "$run" "export TERM=$term" 'ulimit -c 0' "$speed" "set -- \"\$@\"$args"
}
to_main_menu() {
    e2e_wait_for "Press ENTER to continue:" "the intro prompt"
    e2e_enter
    e2e_wait_for_screen "$main_menu" "the main menu"
}
# expect_pane FILE WHAT: the whole pane, once the shell's prompt is up.
expect_pane() {
    e2e_wait_for "E2E-READY>" "the shell's prompt after the run"
    e2e_wait_for_screen "$1" "$2"
}
# The grid of FILE without its first N rows, then the given lines: what a terminal without an
# alternate screen shows once it has scrolled N rows for the lines after the grid.
scrolled() {
    local file=$1 n=$2
    shift 2
    { awk '{ print } END { for (i = NR; i < 25; i++) print "" }' "$file" | head -n 25 |
        tail -n +$((n + 1)); printf '%s\n' "$@"; }
}

for term in xterm-256color linux vt100; do
    alternate=no
    [ -n "$(infocmp -1 "$term" 2>/dev/null | grep 'smcup=')" ] && alternate=yes
    expected=$E2E_SCRATCH/$term.expected

    # ---- Main menu item 7: the screen is cleared ----
    start "$term" "quit_$term"
    to_main_menu
    e2e_type 7
    e2e_enter
    e2e_wait_for_exit
    e2e_expect_status 0
    if [ "$alternate" = yes ]; then
        printf 'E2E-READY>\n' >"$expected"   # nothing was written after leaving it
    else
        scrolled /dev/null 1 "E2E-READY>" >"$expected"  # the cleared grid, the prompt below
    fi
    expect_pane "$expected" "$term: the screen after main menu 7"
    e2e_pass "$term (alternate screen: $alternate): after item 7 the screen is clear"
    e2e_stop

    # ---- A fatal error: printer echo into a pipe that nobody reads ----
    fifo=$E2E_SCRATCH/printer_$term
    mkfifo "$fifo"
    start "$term" "fatal_$term" --printer "$fifo"
    to_main_menu
    e2e_bytes 10   # Ctrl-P: printer echo on
    e2e_type 6
    e2e_enter
    e2e_wait_for_exit
    e2e_expect_status 1
    # The main menu; its one-row prompt window was blanked by the answer's line end, and
    # the message printed there with a line end was blanked in turn.
    grid=$E2E_SCRATCH/fatal_$term.grid
    sed '25s/.*//' "$main_menu" >"$grid"
    if [ "$alternate" = yes ]; then
        # Written once on the normal screen: the text of the grid, the line on standard error.
        { awk '{ row[NR] = $0; if ($0 != "") last = NR }
               END { for (r = 1; r <= last; r++) print row[r] }' "$grid"
          printf '%s\n' "$fatal_line" "E2E-READY>"; } | tail -n 25 >"$expected"
        expect_pane "$expected" "$term: the fatal end's screen written once, its line, the prompt"
    else
        scrolled "$grid" 2 "$fatal_line" "E2E-READY>" >"$expected"
        expect_pane "$expected" "$term: the fatal end's grid in place, its line below, the prompt"
    fi
    e2e_pass "$term (alternate screen: $alternate): a fatal printer error ends readable, \"$fatal_line\""
    e2e_stop

    # ---- A break in the splash ----
    # The clock only twice as fast, so that the key surely comes while the splash is shown.
    start "$term" "break_$term" --faketime-speed-x2
    E2E_POLL=0.01
    e2e_wait_for "V O S T R A M" "the splash"
    e2e_bytes 1c
    E2E_POLL=0.05
    e2e_wait_for "Hit any key to return to system" "the break's request for a key"
    grid=$E2E_SCRATCH/break_$term.grid
    e2e_capture >"$grid"
    sed -n 13p "$grid" | grep -q '^\*Break\*' ||
        e2e_fail "$term: \"*Break*\" is not at row 13, column 1: $(sed -n 13p "$grid")"
    sed -n 14p "$grid" | grep -q '^Hit any key to return to system' ||
        e2e_fail "$term: the request for a key is not on row 14: $(sed -n 14p "$grid")"
    e2e_type x
    e2e_wait_for_exit
    e2e_expect_status 130
    if [ "$alternate" = yes ]; then
        { cat "$grid"; echo "E2E-READY>"; } | tail -n 25 >"$expected"
        expect_pane "$expected" "$term: the break's screen written once, then the prompt"
    else
        scrolled "$grid" 1 "E2E-READY>" >"$expected"
        expect_pane "$expected" "$term: the break's grid in place, the prompt below"
    fi
    e2e_pass "$term (alternate screen: $alternate): the break's lines stay readable"
    e2e_stop
done
