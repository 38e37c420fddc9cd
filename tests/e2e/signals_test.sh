#!/usr/bin/env bash
# Signals, terminal sizes and a standard input that is not a terminal, in the real binary.
#
# Each signal is sent with kill to the running program while a tour's automated step shows
# (the cursor hidden), SIGTERM also at a prompt. However the run ends, the terminal must be
# given back as it was: the modes of stty -g, the cursor shown, the alternate screen left, the
# last screen readable and the shell reading lines again. A terminal smaller than 80 by 25
# shows a notice while the program goes on underneath; grown back it shows the screen of the
# moment exactly, and a larger one shows the grid at its top left.
source "$(dirname "$0")/lib.sh" "$@" || exit 2

real_bin=$E2E_BIN
headless=${NORVALIX_HEADLESS_SCREEN:-$(dirname "$E2E_BIN")/norvalix_headless_screen}
[ -x "$headless" ] || e2e_fail "no norvalix_headless_screen beside the binary ($headless)"
main_menu=$E2E_DIR/expected/main_menu.txt
notice="AUTOMATED ROUTINE FOR DEMO"

# start_noting_pid RUN [SHELL_LINE...]: the binary in a new session, its pid noted, without
# core files.
start_noting_pid() { e2e_start_wrapped "$1" 'ulimit -c 0' "${@:2}"; }

pane_format() { e2e_tmux display-message -p -t "$E2E_SESSION" "$1"; }

to_main_menu() {
    e2e_wait_for "Press ENTER to continue:" "the intro prompt"
    e2e_enter
    e2e_wait_for_screen "$main_menu" "the main menu"
}

# expect_terminal_given_back WHAT: after the end of the run.
expect_terminal_given_back() {
    e2e_expect_modes_restored
    [ "$(pane_format '#{alternate_on}')" = 0 ] || e2e_fail "$1: the alternate screen is still on"
    [ "$(pane_format '#{cursor_flag}')" = 1 ] || e2e_fail "$1: the cursor is still hidden"
    e2e_pass "$1: the alternate screen left, the cursor shown"
    e2e_expect_terminal_usable
}

# ---- Signals ----
# signal | exit status | where it is sent
cases=(
    "TERM 143 pause"
    "TERM 143 prompt"
    "HUP  129 pause"
    "QUIT 131 pause"
    "SEGV 139 pause"
    "ABRT 134 pause"
)
# Every other signal whose default action ends the process: 128 + its number.
for signal in USR1 USR2 ALRM XCPU XFSZ TRAP VTALRM PROF SYS BUS FPE ILL; do
    cases+=("$signal $((128 + $(kill -l "$signal"))) pause")
done
for entry in "${cases[@]}"; do
    read -r signal status where <<<"$entry"
    # Standard error into a file: it must hold the end's one line.
    start_noting_pid "sig_${signal}_$where" 'exec 2>stderr.txt'
    to_main_menu
    if [ "$where" = pause ]; then
        # Insects, then the index of scientific names: automated steps with pauses of 5 s.
        e2e_type 1
        e2e_enter
        e2e_wait_for "INSECTS AND THEIR KIN" "the insects menu"
        e2e_type 3
        e2e_enter
        e2e_wait_for "$notice" "an automated step"
        [ "$(pane_format '#{cursor_flag}')" = 0 ] ||
            e2e_fail "SIG$signal: the cursor is shown during an automated step"
        last_text=$notice
    else
        last_text="1) Insects and their kin"
    fi
    kill -s "$signal" "$E2E_PID" || e2e_fail "cannot send SIG$signal to $E2E_PID"
    e2e_wait_for_exit
    e2e_expect_status "$status"
    e2e_wait_for "$last_text" "the last screen still readable after SIG$signal"
    expect_terminal_given_back "SIG$signal at a $where"
    line=$(cat "$E2E_RUN/stderr.txt")
    [ "$(wc -l <"$E2E_RUN/stderr.txt")" = 1 ] || e2e_fail "SIG$signal: standard error: $line"
    case $line in
        "norvalix: ended by SIG$signal ("*")") ;;
        *) e2e_fail "SIG$signal: standard error holds \"$line\", not the end's one line" ;;
    esac
    e2e_pass "SIG$signal: \"$line\" on standard error"
done

# ---- Terminal sizes ----
resize() {  # resize COLUMNS LINES
    e2e_tmux resize-window -t "$E2E_SESSION" -x "$1" -y "$2" >/dev/null 2>&1
    local deadline=$((SECONDS + E2E_TIMEOUT)) size
    while :; do
        size=$(pane_format '#{pane_width}x#{pane_height}')
        [ "$size" = "$1x$2" ] && return 0
        [ "$SECONDS" -ge "$deadline" ] && e2e_fail "the pane is $size, not $1x$2"
        sleep "$E2E_POLL"
    done
}
# The whole pane of LINES rows, trailing blanks removed.
capture_rows() {
    e2e_tmux capture-pane -p -t "$E2E_SESSION" | sed 's/[[:space:]]*$//' |
        awk -v n="$1" '{ print } END { for (i = NR; i < n; i++) print "" }' | head -n "$1"
}
wait_for_pane() {  # wait_for_pane EXPECTED_FILE LINES WHAT
    local deadline=$((SECONDS + E2E_TIMEOUT)) want=$E2E_SCRATCH/pane.want
    awk -v n="$2" '{ print } END { for (i = NR; i < n; i++) print "" }' "$1" >"$want"
    while ! cmp -s "$want" <(capture_rows "$2"); do
        if [ "$SECONDS" -ge "$deadline" ]; then
            diff -u --label "expected: $3" --label "the pane" "$want" <(capture_rows "$2") >&2
            e2e_fail "the pane never became: $3"
        fi
        sleep "$E2E_POLL"
    done
}

notes_menu=$E2E_SCRATCH/notes_menu.txt
"$headless" "$E2E_DATA" $'\r' $'6\r' >"$notes_menu" ||
    e2e_fail "the headless run of main menu 6 failed"
notes_page=$E2E_SCRATCH/notes_page.txt
"$headless" "$E2E_DATA" $'\r' $'6\r' $'2\r' >"$notes_page" ||
    e2e_fail "the headless run of Notes 2 failed"

start_noting_pid sizes
to_main_menu
resize 60 20
# small_pane GRID_FILE: the notice, a blank row, then the grid's rows 9 to 25 (up to the
# cursor's row, on the choice prompt) cut to the pane's 60 columns.
small_pane() {
    printf '%s\n' "Norvalix needs a terminal of at least 80 by 25; this one is" \
        "60 by 20. Make it larger, or press Ctrl-\\ to end." ""
    sed -n '9,25p' "$1" | sed -E 's/^(.{60}).*/\1/; s/[[:space:]]*$//'
}
small=$E2E_SCRATCH/small.txt
small_pane "$main_menu" >"$small"
wait_for_pane "$small" 20 "the notice and the grid's last rows in a terminal of 60 by 20"
e2e_pass "60 by 20: a notice asks for 80 by 25, says the size and how to end"
# The program goes on underneath: main menu 6 is typed at the notice.
e2e_type 6
e2e_enter
small_pane "$notes_menu" >"$small"
wait_for_pane "$small" 20 "the notice over the Notes menu's last rows after main menu 6 was typed"
resize 80 25
e2e_wait_for_screen "$notes_menu" "the Notes menu, drawn whole once the terminal is 80 by 25"
e2e_expect_cursor 25 25 "(at the Notes menu's choice prompt)"
e2e_pass "keys typed in the small terminal were taken; 80 by 25 again shows the Notes menu exactly"

resize 100 30
wait_for_pane "$notes_menu" 30 "the Notes menu at the top left of 100 by 30, the rest blank"
e2e_type 2
e2e_enter
wait_for_pane "$notes_page" 30 "the first page of the Notes file at the top left of 100 by 30"
e2e_pass "100 by 30: the grid at the top left, the rest of the terminal blank"
resize 80 25
e2e_wait_for_screen "$notes_page" "the first page again at 80 by 25"
e2e_type 0
e2e_enter
e2e_wait_for_screen "$notes_menu" "the Notes menu after 0"
e2e_type 6
e2e_enter
e2e_wait_for_screen "$main_menu" "the main menu after Notes 6"
e2e_type 7
e2e_enter
e2e_wait_for_exit
e2e_expect_status 0
expect_terminal_given_back "after the changes of size"

# 80 by 24, as many terminals open: the notice gives both sizes and the way out; Ctrl-\ there
# ends the run as the break does, and what it prints can be read under the notice.
start_noting_pid size_80x24
to_main_menu
resize 80 24
e2e_wait_for "larger, or press Ctrl-\\ to end." "the notice at 80 by 24"
[ "$(capture_rows 24 | head -n 1)" = \
  "Norvalix needs a terminal of at least 80 by 25; this one is 80 by 24. Make it" ] ||
    e2e_fail "the notice at 80 by 24 does not begin the pane: $(capture_rows 24 | head -n 1)"
[ "$(pane_format '#{cursor_flag}')" = 0 ] || e2e_fail "the cursor is shown at the notice"
e2e_pass "80 by 24: the notice names both sizes and Ctrl-\\, the cursor hidden"
e2e_bytes 1c
e2e_wait_for "Hit any key to return to system" "the break's request for a key under the notice"
e2e_type x
e2e_wait_for_exit
e2e_expect_status 130
expect_terminal_given_back "a break at the notice"

# ---- A stop and going on, in a shell with job control ----
# kill -TSTP after a tour has scrolled its text window: the shell's screen comes back and scrolls
# whole (no scroll region left set), the cursor shown; after fg the screen of the moment is
# drawn again at once, before any key.
for term in xterm-256color linux; do
    E2E_SESSION=stop_$term
    E2E_RUN=$E2E_SCRATCH/$E2E_SESSION
    mkdir -p "$E2E_RUN/home"
    e2e_sweep_faketime_state
    e2e_tmux new-session -d -s "$E2E_SESSION" -x 80 -y 25 \
        "env -i PATH=$(printf '%q' "$PATH") HOME=$(printf '%q' "$E2E_RUN/home") TERM=$term LANG=C.UTF-8 PS1='E2E-SHELL> ' bash --noprofile --norc -i" ||
        e2e_fail "cannot start a tmux session"
    e2e_tmux set-option -t "$E2E_SESSION" status off >/dev/null
    e2e_tmux resize-window -t "$E2E_SESSION" -x 80 -y 25 >/dev/null 2>&1
    e2e_wait_for "E2E-SHELL>" "the shell's prompt ($term)"
    e2e_type "clear; LD_PRELOAD=$(printf '%q' "$E2E_PRELOAD") FAKETIME='+0 x10' $(printf '%q' "$real_bin") --data-dir $(printf '%q' "$E2E_DATA")"
    e2e_enter
    to_main_menu
    e2e_type 1
    e2e_enter
    e2e_wait_for "INSECTS AND THEIR KIN" "the insects menu"
    e2e_type 2
    e2e_enter
    e2e_wait_for "$notice" "an automated step of the taxonomic index ($term)"
    # Lines scrolled into the text window: the scroll region that did it is still set.
    e2e_wait_for "[Family Tortricidae] 57.24.000" "the moth families scrolled in ($term)"
    shell_pid=$(pane_format '#{pane_pid}')
    program_pid=$(ps -o pid= --ppid "$shell_pid" | tr -d ' ' | head -n 1)
    [ -n "$program_pid" ] || e2e_fail "no program under the shell ($term)"
    e2e_capture >"$E2E_SCRATCH/before_stop.txt"
    kill -s TSTP "$program_pid" || e2e_fail "cannot send SIGTSTP to $program_pid"
    e2e_wait_for "E2E-SHELL>" "the shell's prompt after the stop ($term)"
    [ "$(pane_format '#{cursor_flag}')" = 1 ] || e2e_fail "$term: the cursor is hidden after the stop"
    e2e_type "seq 1 40"
    e2e_enter
    e2e_wait_for "E2E-SHELL>" "the shell's prompt after seq"
    rows=$(e2e_capture | sed -n '23,25p' | tr '\n' '|')
    case $rows in
        *"40|E2E-SHELL>"*) ;;
        *) e2e_fail "$term: the shell's output does not scroll the whole screen after the stop: $rows" ;;
    esac
    e2e_pass "$term: a stop gives the shell the whole screen, the cursor shown"
    e2e_type "fg"
    e2e_enter
    e2e_wait_for "$notice" "the program's screen again after fg ($term)"
    e2e_wait_for_screen "$E2E_SCRATCH/before_stop.txt" "the screen of the stop, drawn again ($term)" \
        "r <= 3 || r >= 23"
    [ "$(pane_format '#{cursor_flag}')" = 0 ] || e2e_fail "$term: the cursor is shown after fg"
    e2e_pass "$term: after fg the screen is drawn again at once"

    # A stop that cannot be caught: the shell writes over the screen and sets its own modes;
    # after fg the screen is drawn again and the program's modes are back.
    e2e_capture >"$E2E_SCRATCH/before_stop.txt"
    kill -s STOP "$program_pid" || e2e_fail "cannot send SIGSTOP to $program_pid"
    # The shell writes its word of the stop in the program's modes, and its prompt over it.
    e2e_wait_for "E2E-SHELL>" "the shell's prompt over the screen after SIGSTOP ($term)"
    e2e_type "fg"
    e2e_enter
    e2e_wait_for_screen "$E2E_SCRATCH/before_stop.txt" \
        "the screen drawn again after SIGSTOP and fg ($term)" "r <= 3 || r >= 23"
    modes=$(stty -a -F "$(pane_format '#{pane_tty}')")
    case " $modes " in
        *" -icanon "*" -echo "*) ;;
        *) e2e_fail "$term: the program's terminal modes are not back after SIGSTOP and fg: $modes" ;;
    esac
    kill -s TERM "$program_pid"
    deadline=$((SECONDS + E2E_TIMEOUT))
    while kill -0 "$program_pid" 2>/dev/null; do
        [ "$SECONDS" -ge "$deadline" ] && e2e_fail "$term: the run did not end after SIGTERM"
        sleep "$E2E_POLL"
    done
    e2e_type 'echo "E2E-STATUS[$?]"'
    e2e_enter
    e2e_wait_for "E2E-STATUS[143]" "the end of the run after SIGTERM ($term)"
    e2e_pass "$term: after SIGSTOP and fg the screen and the modes are back and the run goes on"
    e2e_stop
done

# ---- Standard input not a terminal ----
for input in /dev/null pipe; do
    out=$E2E_SCRATCH/stdin.out err=$E2E_SCRATCH/stdin.err
    if [ "$input" = pipe ]; then
        printf '\r7\r' | "$real_bin" --data-dir "$E2E_DATA" >"$out" 2>"$err"
        status=$?
    else
        "$real_bin" --data-dir "$E2E_DATA" </dev/null >"$out" 2>"$err"
        status=$?
    fi
    [ "$status" = 2 ] || e2e_fail "standard input $input: exit status $status, not 2"
    grep -q "standard input is not a terminal" "$err" ||
        e2e_fail "standard input $input: no clear message on standard error: $(cat "$err")"
    [ ! -s "$out" ] || e2e_fail "standard input $input: the program wrote to standard output"
    e2e_pass "standard input $input: \"$(head -n 1 "$err")\" on standard error, status 2"
done
