#!/usr/bin/env bash
# What a terminal holds after the program has handed it back, in every kind of terminal: tmux
# with its alternate screen on and off under TERM=linux (no alternate screen at all),
# screen-256color and xterm-256color, and GNU screen with altscreen on and off. Four ends in
# each: main menu item 7 (a blank screen), a fatal end with its message on row 2 (a one-line
# Conventions file), a fatal end over a full screen (printer echo into a pipe nobody reads, at
# the main menu) and a break during the splash.
#
# Whatever the kind, the terminal must show the last screen once, its rows where they were
# drawn, a fatal end's line on standard error and then the shell's prompt from column 1 of the
# row after the program's cursor (its own row when the cursor stands in column 1): a working
# alternate screen gets the screen's text written on the blank normal screen, the others keep
# the grid. In the scrollback too, each row of the last screen that no other row of it reads
# as is there once.
# The kinds run side by side, each in a scratch directory of its own.
source "$(dirname "$0")/lib.sh" "$@" || exit 2

headless=${NORVALIX_HEADLESS_SCREEN:-$(dirname "$E2E_BIN")/norvalix_headless_screen}
[ -x "$headless" ] || e2e_fail "no norvalix_headless_screen beside the binary ($headless)"
main_menu=$E2E_DIR/expected/main_menu.txt
command -v infocmp >/dev/null 2>&1 || e2e_skip "infocmp (ncurses-bin) is not installed"
kinds=()
for term in linux screen-256color xterm-256color; do
    infocmp "$term" >/dev/null 2>&1 || e2e_skip "no terminal description for $term"
    kinds+=("tmux on $term" "tmux off $term")
done
if command -v screen >/dev/null 2>&1; then
    kinds+=("screen on screen-256color" "screen off screen-256color")
else
    # Installed by tools/setup.sh with the other test packages; without it the rest still runs.
    echo "note: GNU screen is not installed (the Debian package screen): its kinds are left out"
fi

# A data tree whose Conventions file holds its title alone: the viewer's next read fails.
short_data=$E2E_SCRATCH/short-data
cp -R "$E2E_DATA" "$short_data" || e2e_fail "cannot copy the data tree"
printf 'CONVENTIONS\r\n' >"$short_data/qavlin/notes/convens"

# start RUN DATA [ARG...]: the binary under the kind's TERM, the clock ten times as fast
# (--faketime-speed-x2 among the arguments: twice).
start() {
    local run=$1 data=$2 args="" a speed="export FAKETIME='+0 x10'"
    shift 2
    for a in "$@"; do
        if [ "$a" = --faketime-speed-x2 ]; then speed="export FAKETIME='+0 x2'"; continue; fi
        args+=" $(printf '%q' "$a")"
    done
    E2E_DATA=$data e2e_start_wrapped "$run" "export TERM=$kind_term" 'ulimit -c 0' "$speed" \
        "set -- \"\$@\"$args"
}

# Everything the terminal holds, scrollback first, trailing blanks removed.
whole_history() {
    if [ "$kind_program" = screen ]; then
        local copy=$E2E_RUN/hardcopy
        rm -f "$copy"
        env -u STY SCREENDIR="$SCREENDIR" screen -S "$E2E_SESSION" -X hardcopy -h "$copy" >/dev/null 2>&1
        local deadline=$((SECONDS + E2E_TIMEOUT))
        until [ -s "$copy" ]; do
            [ "$SECONDS" -ge "$deadline" ] && e2e_fail "screen wrote no hardcopy"
            sleep "$E2E_POLL"
        done
        sed 's/[[:space:]]*$//' "$copy"
    else
        e2e_tmux capture-pane -p -S - -E - -t "$E2E_SESSION" | sed 's/[[:space:]]*$//'
    fi
}

# expect_end WHAT GRID SHELL_ROW [LINE...]: the pane shows GRID (25 rows) with the lines on
# standard error and then the prompt written over it from SHELL_ROW (1 to 26: past the last
# row the screen has scrolled up), and each row that GRID holds once is in the whole history
# once.
expect_end() {
    local what=$1 grid=$2 shell_row=$3
    shift 3
    local expected=$E2E_RUN/expected row=() line r=$shell_row
    mapfile -t row < <(awk '{ print } END { for (i = NR; i < 25; i++) print "" }' "$grid" |
        head -n 25)
    # Written over the grid from column 1 (in characters: the locale is UTF-8), the rows past
    # the last one scrolled in below it.
    for line in "$@" "E2E-READY> "; do
        [ "$r" -le "${#row[@]}" ] || row+=("")
        row[r - 1]=$line${row[r - 1]:${#line}}
        r=$((r + 1))
    done
    printf '%s\n' "${row[@]}" | tail -n 25 | sed 's/[[:space:]]*$//' >"$expected"
    e2e_wait_for "E2E-READY>" "the shell's prompt after the run"
    e2e_wait_for_screen "$expected" "$kind: $what"
    # Rows are told by their letters and digits alone: screen's hardcopy does not keep every
    # glyph of the grid.
    local history=$E2E_RUN/history letters count
    whole_history | LC_ALL=C tr -cd 'A-Za-z0-9\n' >"$history"
    while IFS= read -r letters; do
        count=$(grep -cxF -- "$letters" "$history")
        [ "$count" = 1 ] || {
            whole_history | sed 's/^/  | /' >&2
            e2e_fail "$kind: $what: the row with \"$letters\" is held $count times, scrollback included"
        }
    done < <(LC_ALL=C tr -cd 'A-Za-z0-9\n' <"$grid" | grep . | sort | uniq -u)
    e2e_expect_modes_restored
    e2e_pass "$kind: $what: the last screen once, in place, the prompt on row $shell_row"
}

to_main_menu() {
    e2e_wait_for "Press ENTER to continue:" "the intro prompt"
    e2e_enter
    e2e_wait_for_screen "$main_menu" "the main menu"
}

run_kind() {
    read -r kind_program kind_alternate kind_term <<<"$kind"
    local tag=${kind_program}_${kind_alternate}_${kind_term//-/_}
    E2E_SCRATCH=$E2E_SCRATCH/$tag
    mkdir -p "$E2E_SCRATCH"
    if [ "$kind_program" = screen ]; then
        export SCREENDIR=$E2E_SCRATCH/screens
        mkdir -p "$SCREENDIR" && chmod 700 "$SCREENDIR"
        printf '%s\n' "altscreen $kind_alternate" "startup_message off" "vbell off" \
            "defscrollback 200" "term $kind_term" >"$E2E_SCRATCH/screenrc"
        E2E_ALTERNATE_SCREEN=""
    else
        E2E_ALTERNATE_SCREEN=$kind_alternate
    fi
    # The session's name is also screen's, for its hardcopy.
    pane_prefix() {
        [ "$kind_program" = screen ] || return 0
        printf 'SCREENDIR=%q screen -c %q -S %q' "$SCREENDIR" "$E2E_SCRATCH/screenrc" "$1"
    }
    local grid=$E2E_SCRATCH/grid

    # ---- Main menu item 7: a blank screen, the prompt on row 1 ----
    E2E_PANE_PREFIX=$(pane_prefix "quit_$tag") start "quit_$tag" "$E2E_DATA"
    to_main_menu
    e2e_type 7
    e2e_enter
    e2e_wait_for_exit
    e2e_expect_status 0
    : >"$grid"
    expect_end "after item 7" "$grid" 1
    e2e_stop

    # ---- A fatal end with its message on row 2 ----
    E2E_PANE_PREFIX=$(pane_prefix "short_$tag") start "short_$tag" "$short_data"
    to_main_menu
    e2e_type 6
    e2e_enter
    e2e_wait_for "NOTES ABOUT NORVALIX" "the Notes menu"
    e2e_type 3
    e2e_enter
    e2e_wait_for_exit
    e2e_expect_status 1
    "$headless" "$short_data" $'\r' $'6\r' $'3\r' >"$grid"
    [ "$(sed -n 2p "$grid")" = "Unknown source of error:  Chkdsk, etc." ] ||
        e2e_fail "the headless run does not end with the message on row 2: $(sed -n 2p "$grid")"
    expect_end "a fatal end on row 2" "$grid" 3 \
        "norvalix: Input past end of file (error 62): Unknown source of error:  Chkdsk," "etc."
    e2e_stop

    # ---- A fatal end over a full screen: printer echo into a pipe that nobody reads ----
    local fifo=$E2E_SCRATCH/printer
    mkfifo "$fifo"
    E2E_PANE_PREFIX=$(pane_prefix "printer_$tag") start "printer_$tag" "$E2E_DATA" \
        --printer "$fifo"
    to_main_menu
    e2e_bytes 10   # Ctrl-P: printer echo on
    e2e_type 6
    e2e_enter
    e2e_wait_for_exit
    e2e_expect_status 1
    # The main menu; its one-row prompt window was blanked by the answer's line end, and the
    # message printed there with a line end was blanked in turn: the cursor is on row 25.
    sed '25s/.*//' "$main_menu" >"$grid"
    expect_end "a fatal end over a full screen" "$grid" 25 \
        "norvalix: Device timeout (error 24): Unknown source of error:  Chkdsk, etc."
    e2e_stop

    # ---- A break in the splash ----
    # The clock only twice as fast, so that the key surely comes while the splash is shown.
    E2E_PANE_PREFIX=$(pane_prefix "break_$tag") start "break_$tag" "$E2E_DATA" \
        --faketime-speed-x2
    E2E_POLL=0.01
    e2e_wait_for "V O S T R A M" "the splash"
    e2e_bytes 1c
    E2E_POLL=0.05
    e2e_wait_for "Hit any key to return to system" "the break's request for a key"
    e2e_capture >"$grid"
    sed -n 13p "$grid" | grep -q '^\*Break\*' ||
        e2e_fail "$kind: \"*Break*\" is not at row 13, column 1: $(sed -n 13p "$grid")"
    e2e_type x
    e2e_wait_for_exit
    e2e_expect_status 130
    # The request for a key ends with a line end: the cursor in column 1 of row 15.
    expect_end "a break during the splash" "$grid" 15
    e2e_stop
}

pids=()
for kind in "${kinds[@]}"; do
    ( run_kind ) >"$E2E_SCRATCH/log.${#pids[@]}" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed=1
    cat "$E2E_SCRATCH/log.$i"
done
[ "$failed" = 0 ] || e2e_fail "a kind of terminal did not hold the last screen as it should"
e2e_pass "every kind of terminal holds the last screen once, in place, the prompt below it"
