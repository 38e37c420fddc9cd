#!/usr/bin/env bash
# Sessions recorded for replay. A walk through the main and Notes menus with --record (the
# intro, main menu 6, Notes 2 and its first page, 0 back to the Notes menu, 6 back to the main
# menu): while the program still waits there, the recording replayed through a terminal
# emulator shows the grid that a headless run computes for the same keys. After item 7 the
# file is whole and ends on the blank screen; after a crash it replays up to the last wait.
source "$(dirname "$0")/lib.sh" "$@" || exit 2

# The system's python3 holds the Debian package python3-pyte; another python3 may come first.
python=""
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c 'import pyte' 2>/dev/null; then python=$candidate; break; fi
done
[ -n "$python" ] || e2e_skip "python3-pyte is not installed"
headless=${NORVALIX_HEADLESS_SCREEN:-$(dirname "$E2E_BIN")/norvalix_headless_screen}
[ -x "$headless" ] || e2e_fail "no norvalix_headless_screen beside the binary ($headless)"
replay="$python $E2E_DIR/replay_cast.py"

# start_recording RUN FILE: the binary with --record FILE, its pid noted, without core files.
start_recording() {
    e2e_start_wrapped "$1" 'ulimit -c 0' "set -- \"\$@\" --record $(printf '%q' "$2")"
}

walk() {
    e2e_open_notes_file
    e2e_wait_for "ENTER (0) to return, or Press ENTER for more:" "the first page of the introduction"
    e2e_type 0
    e2e_enter
    e2e_wait_for "6) Return to Start of Program." "the Notes menu again"
    e2e_type 6
    e2e_enter
    e2e_wait_for_screen "$E2E_DIR/expected/main_menu.txt" "the main menu again"
}

grid=$E2E_SCRATCH/grid.txt
"$headless" "$E2E_DATA" $'\r' $'6\r' $'2\r' $'0\r' $'6\r' >"$grid" ||
    e2e_fail "the headless run of the walk failed"

# ---- The walk, replayed while the program waits ----
cast=$E2E_SCRATCH/walk.cast
start_recording walk "$cast"
walk
replayed=$E2E_SCRATCH/replayed.txt
$replay "$cast" >"$replayed" || e2e_fail "the recording of the walk does not replay"
diff -u --label "the grid" --label "the replayed recording" "$grid" "$replayed" >&2 ||
    e2e_fail "the replayed recording differs from the grid"
e2e_pass "the recording of the walk replays to the grid, already while the program waits"
e2e_type 7
e2e_enter
e2e_wait_for_exit
e2e_expect_status 0
$replay "$cast" >"$replayed" || e2e_fail "the recording is not whole after item 7"
[ -z "$(tr -d '\n' <"$replayed")" ] || e2e_fail "the recording does not end on the blank screen"
grep -q 'HOME\|PATH\|LANG' "$cast" && e2e_fail "the recording holds more of the environment"
e2e_pass "after item 7 the recording is whole and ends on the blank screen"

# ---- A crash: the recording replays up to the last wait ----
cast=$E2E_SCRATCH/crash.cast
start_recording crash "$cast"
walk
kill -s SEGV "$E2E_PID" || e2e_fail "cannot send SIGSEGV to $E2E_PID"
e2e_wait_for_exit
$replay "$cast" >"$replayed" || e2e_fail "the recording of a crashed run does not replay"
diff -u --label "the grid" --label "the replayed recording" "$grid" "$replayed" >&2 ||
    e2e_fail "the recording of a crashed run differs from the grid at its last wait"
e2e_pass "after a crash the recording replays to the screen of the last wait"

# ---- A file that cannot be written: refused before the terminal is touched ----
e2e_start refused --record "$E2E_SCRATCH/no/such/dir/x.cast"
e2e_wait_for_exit
e2e_expect_status 2
e2e_wait_for "cannot record into" "the reason of the refusal"
e2e_pass "a recording that cannot be written is refused with a reason"
