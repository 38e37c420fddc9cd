#!/usr/bin/env bash
# The program's real output rendered by a terminal emulator (pyte) for the common terminal types,
# in a UTF-8 and in a C locale: at each wait of a walk over the main menu, Notes, a section menu
# and a tour, the emulated screen equals the grid the headless backend computes for the same
# keys; a break in the splash prints where the banner's line ended (emulated_terminal.py).
# Then walks of random screens, scrolls among them, through the real terminal backend: after
# every step the emulated screen is the grid (writer_walk.py).
source "$(dirname "$0")/lib.sh" "$@" || exit 2

headless=${NORVALIX_HEADLESS_SCREEN:-$(dirname "$E2E_BIN")/norvalix_headless_screen}
[ -x "$headless" ] || e2e_fail "no norvalix_headless_screen beside the binary ($headless)"
walk=${NORVALIX_WRITER_WALK:-$(dirname "$E2E_BIN")/norvalix_writer_walk}
[ -x "$walk" ] || e2e_fail "no norvalix_writer_walk beside the binary ($walk)"
command -v infocmp >/dev/null 2>&1 || e2e_skip "infocmp (ncurses-bin) is not installed"
e2e_need_python_module pyte
python=$E2E_PYTHON

for term in xterm-256color screen-256color linux vt100; do
    infocmp "$term" >/dev/null 2>&1 || e2e_skip "no terminal description for $term"
    for locale in C.UTF-8 C; do
        # The emulator is given the binary itself: the sanitizers' runtime, when there is
        # one, goes before the faster clock.
        "$python" "$E2E_DIR/emulated_terminal.py" "$E2E_BIN" "$E2E_DATA" "$headless" \
            "$term" "$locale" "$E2E_PRELOAD" ||
            e2e_fail "$term in the $locale locale: the emulated screen is not the grid"
        for seed in 1 2; do
            "$python" "$E2E_DIR/writer_walk.py" "$walk" "$term" "$locale" "$seed" 300 ||
                e2e_fail "$term in the $locale locale: a random screen (seed $seed) is not the grid"
        done
    done
done
e2e_pass "every terminal type and locale shows the grid at every wait and every random screen"

# A terminal that wraps at once at the last column and cannot switch its margins off (ansi):
# the bottom-right cell is pushed into place by an inserted character. (In its C locale the
# line-drawing set is code page 437 behind an attribute the emulator does not know.)
if infocmp ansi >/dev/null 2>&1; then
    for seed in 1 2; do
        "$python" "$E2E_DIR/writer_walk.py" "$walk" ansi C.UTF-8 "$seed" 300 ||
            e2e_fail "ansi: a random screen (seed $seed) is not the grid"
    done
    e2e_pass "a terminal without a deferred wrap or margin switch shows every random screen"
fi

# A terminal that cannot place the cursor, or one of an unknown type, is refused before anything
# is written to it: one line on standard error, status 2, the modes untouched.
for term in dumb no-such-terminal ""; do
    e2e_start_wrapped "refused_${term:-unset}" "export TERM=$(printf '%q' "$term")" \
        '[ -n "$TERM" ] || unset TERM'
    e2e_wait_for_exit
    e2e_expect_status 2
    e2e_expect_modes_restored
    e2e_wait_for "E2E-READY>" "the shell's prompt after the refusal"
    screen=$(e2e_capture | sed '/^$/d')
    [ "$(printf '%s\n' "$screen" | wc -l)" = 2 ] ||
        e2e_fail "TERM=$term: more than one line before the prompt: $screen"
    line=$(printf '%s\n' "$screen" | head -n 1)
    case $line in
        "norvalix: "*) ;;
        *) e2e_fail "TERM=$term: the line does not name the program: $line" ;;
    esac
    e2e_pass "TERM=${term:-(unset)} refused: \"$line\""
    e2e_stop
done
