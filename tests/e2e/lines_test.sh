#!/usr/bin/env bash
# The line mode of the real binary: a scripted walk on a pipe (the same transcript every time,
# status 0, nothing but text and line ends), plain ASCII outside a UTF-8 locale, SIGINT and the
# end of the input as Ctrl-Break, and a terminal in its own line mode (tmux), where the
# terminal echoes what is typed, Ctrl-C breaks and the modes are as they were.
source "$(dirname "$0")/lib.sh" "$@" || exit 2

# lines_run OUTPUT [ARG...]: the binary in line mode on standard input, its clock ten times
# faster; its standard output into OUTPUT; sets STATUS.
lines_run() {
    local output=$1
    shift
    STATUS=0
    env LD_PRELOAD="$E2E_PRELOAD" FAKETIME='+0 x10' \
        "$E2E_BIN" --data-dir "$E2E_DATA" --lines "$@" >"$output" || STATUS=$?
}

# expect_only_text FILE: no byte below 32 but the line end, no DEL, nothing of C1.
expect_only_text() {
    if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$1" ||
        LC_ALL=C grep -q $'\xc2[\x80-\x9f]' "$1"; then
        od -c "$1" | head -n 20 >&2
        e2e_fail "a control byte reached the output ($1)"
    fi
}

# ---- The scripted walk: intro, Notes, the Introduction's pages, back, back, the last item ----
walk='\n6\n2\n\n\n0\n6\n7\n'
first=$E2E_SCRATCH/walk1.txt
second=$E2E_SCRATCH/walk2.txt
lines_run "$first" --step < <(printf "$walk")
[ "$STATUS" = 0 ] || e2e_fail "the walk ended with status $STATUS, expected 0"
lines_run "$second" --step < <(printf "$walk")
cmp -s "$first" "$second" || { diff "$first" "$second" >&2; e2e_fail "two walks differ"; }
expect_only_text "$first"
for text in "Press ENTER to continue:  " "ENTER choice (number):  6" "INTRODUCTION" \
    "ENTER (0) to return, or Press ENTER for more:  "; do
    grep -qF -- "$text" "$first" || e2e_fail "the transcript lacks \"$text\""
done
[ "$(tail -n 1 "$first")" = "ENTER choice (number):  7" ] ||
    e2e_fail "the transcript does not end with the last item: $(tail -n 1 "$first")"
if grep -q '═\|─\|░\|▒' "$first"; then e2e_fail "a rule or a shade reached the output"; fi
e2e_pass "the scripted walk: status 0, the same transcript twice, text only"

# ---- Outside a UTF-8 locale: ASCII ----
ascii=$E2E_SCRATCH/ascii.txt
LC_ALL=C lines_run "$ascii" --step < <(printf "$walk")
[ "$STATUS" = 0 ] || e2e_fail "the walk in the C locale ended with status $STATUS"
if LC_ALL=C grep -q $'[\x80-\xff]' "$ascii"; then e2e_fail "a byte above 127 in the C locale"; fi
e2e_pass "in the C locale the transcript is ASCII"

# ---- The end of the input, and SIGINT ----
ended=$E2E_SCRATCH/ended.txt
lines_run "$ended" < <(printf "\n")
[ "$STATUS" = 130 ] || e2e_fail "the end of the input at the main menu: status $STATUS, not 130"
[ "$(tail -n 1 "$ended")" = "Hit any key to return to system" ] ||
    e2e_fail "the end of the input did not end as a break: $(tail -n 1 "$ended")"
e2e_pass "the end of the input at the main menu ends the run as Ctrl-Break (status 130)"

broken=$E2E_SCRATCH/broken.txt
fifo=$E2E_SCRATCH/input
mkfifo "$fifo"
env LD_PRELOAD="$E2E_PRELOAD" FAKETIME='+0 x10' \
    "$E2E_BIN" --data-dir "$E2E_DATA" --lines <"$fifo" >"$broken" &
pid=$!
exec 7>"$fifo"
printf '\n' >&7
deadline=$((SECONDS + E2E_TIMEOUT))
until grep -q "ENTER choice (number):" "$broken" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the main menu never came in line mode"
    sleep "$E2E_POLL"
done
kill -INT "$pid"
until grep -q "Hit any key to return to system" "$broken" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "SIGINT did not break the run"
    sleep "$E2E_POLL"
done
printf 'x\n' >&7
exec 7>&-
wait "$pid" && STATUS=0 || STATUS=$?
[ "$STATUS" = 130 ] || e2e_fail "SIGINT at the main menu: status $STATUS, not 130"
e2e_pass "SIGINT at the main menu breaks the run and a line answers its key wait"

# ---- On a terminal: its own line mode and echo ----
e2e_start on_terminal --lines
e2e_wait_for "Press ENTER to continue:" "the intro prompt as a line"
e2e_enter
e2e_wait_for "ENTER choice (number):" "the main menu's prompt as a line"
e2e_type 6
e2e_wait_for "ENTER choice (number):  6" "the terminal's own echo of the typed choice"
e2e_enter
e2e_wait_for "Return to Start of Program." "the Notes menu as lines"
e2e_key C-c
e2e_wait_for "Hit any key to return to system" "Ctrl-C on the terminal as Ctrl-Break"
e2e_enter
e2e_wait_for_exit
e2e_expect_status 130
e2e_expect_modes_restored
e2e_expect_terminal_usable
