#!/usr/bin/env bash
# Start-up of the real binary: the shaded splash with the maker's banner, the intro screen with
# its prompt on row 25, and after ENTER the main menu, each compared as the whole 25-row screen.
source "$(dirname "$0")/lib.sh" "$@" || exit 2

rep() {  # rep TEXT COUNT: TEXT repeated COUNT times
    local out="" i
    for ((i = 0; i < $2; i++)); do out+=$1; done
    printf '%s' "$out"
}

shade=▒ light=░ blank=' '

# The splash: every cell shaded, a blank box at rows 8 to 14, columns 30 to 50, its shadow
# below and to the right of it, a single frame inside the box and the banner in the frame.
splash=$E2E_SCRATCH/splash.txt
{
    for r in {1..7}; do rep "$shade" 80; echo; done
    echo "$(rep "$shade" 29) ┌$(rep ─ 17)┐ $(rep "$shade" 30)"
    for r in {9..13}; do
        case $r in
            10) inside="  V O S T R A M  " ;;
            12) inside="    D U Z I V    " ;;
            *) inside=$(rep "$blank" 17) ;;
        esac
        echo "$(rep "$shade" 29) │$inside│ $light$light$(rep "$shade" 28)"
    done
    echo "$(rep "$shade" 29) └$(rep ─ 17)┘ $light$light$(rep "$shade" 28)"
    echo "$(rep "$shade" 31)$(rep "$light" 21)$(rep "$shade" 28)"
    for r in {16..25}; do rep "$shade" 80; echo; done
} >"$splash"

# The intro screen. Row 11 holds the maker's notice, whose wording is free: it is checked apart.
pad=$(rep "$blank" 23)
inside=$(rep "$blank" 31)
line=$(rep ─ 78)
intro=$E2E_SCRATCH/intro.txt
{
    echo "$pad╔$(rep ═ 9) DEMO DISK OF $(rep ═ 8)╗"
    echo "$pad║$inside║"
    echo "$pad║$inside║"
    echo "$pad║$inside║"
    echo "$pad║        N O R V A L I X        ║"
    echo "$pad║$inside║"
    echo "$pad║$inside║"
    echo "$pad║$inside║"
    echo "$pad╚$(rep ═ 31)╝"
    echo
    echo "(the maker's notice)"
    echo
    echo "┌$line┐"
    echo "│Portions of this program are automated:  See prompts at bottom of each screen.│"
    echo "│Because text files are condensed, program operation may be faster than normal.│"
    echo "├$line┤"
    echo '│           Use DOS "diskcopy" to make a working copy of this disk,            │'
    echo '│     or "xcopy" the subdirectories\files into a directory on a hard drive.    │'
    echo "├$line┤"
    echo '│        Engage "NumLock" if you will enter numbers from a numeric pad.        │'
    echo "├$line┤"
    echo "│Press CTRL-BREAK or CTRL-C at any time to end program, at end of current line.│"
    echo "└$line┘"
    echo
    echo "$(rep "$blank" 26)Press ENTER to continue:"
} >"$intro"

e2e_start startup

# The splash lasts four seconds of the program's clock, under half a second here: look often.
E2E_POLL=0.01
e2e_wait_for_screen "$splash" "the shaded splash screen with the banner"
E2E_POLL=0.05
e2e_pass "splash: all 25 rows shaded, the boxed banner \"V O S T R A M\" / \"D U Z I V\" with its shadow"

e2e_wait_for_screen "$intro" "the intro screen (row 11 aside)" "r != 11"
notice=$(e2e_capture | sed -n 11p)
[[ $notice =~ ^\ {9}[^\ ] ]] || e2e_fail "row 11 does not begin with the maker's notice in column 10: '$notice'"
[ "${#notice}" -le 80 ] || e2e_fail "the maker's notice runs past row 11"
e2e_expect_cursor 25 53 "(after the intro prompt)"
e2e_pass "intro: title box, notice on row 11 from column 10, the notice box, and \"Press ENTER to continue:\" at row 25, column 27, typing at column 53"

e2e_enter
e2e_wait_for_screen "$E2E_DIR/expected/main_menu.txt" "the main menu"
e2e_expect_cursor 25 25 "(after the main menu's choice prompt)"
e2e_pass "ENTER at the intro gives the main menu, whole screen as expected, typing at row 25, column 25"
