#!/usr/bin/env bash
# Presenting during long work: in a tree whose family entry file holds millions of lines before
# its first entry, the taxonomic tour's ID entry display prints "(Searching...please wait.)"
# and searches the whole file without waiting anywhere. The notice must reach the terminal
# while the search runs, not only once it is over; then the entry is shown.
source "$(dirname "$0")/lib.sh" "$@" || exit 2

headless=${NORVALIX_HEADLESS_SCREEN:-$(dirname "$E2E_BIN")/norvalix_headless_screen}
[ -x "$headless" ] || e2e_fail "no norvalix_headless_screen beside the binary ($headless)"
notice="(Searching...please wait.)"
entry="57.41.001  Agrotis ipsilon"
tree=$E2E_SCRATCH/tree
mkdir -p "$tree"
cp -R "$E2E_DATA/qavlin" "$tree/"
big=$tree/qavlin/ord57/5741
# Eight million body lines (about 700 MB) before the file as shipped, whose first entry the
# tour asks for. Each holds the ID number asked for, though not where an entry begins, so the
# search, which passes over lines without the number in whole blocks, tests every one of them.
{ yes $'  a body line of no entry (see 57.41.001), read through before the first entry\r' |
    head -n 8000000
  cat "$E2E_DATA/qavlin/ord57/5741"; } >"$big.new" && mv "$big.new" "$big" ||
    e2e_skip "no room for a file of 700 MB in the scratch directory"

insects_menu=$E2E_SCRATCH/insects_menu.txt
"$headless" "$E2E_DATA" $'\r' $'1\r' >"$insects_menu" || e2e_fail "the headless run of main menu 1 failed"
E2E_DATA=$tree
# searching_run RUN [ARG...]: the tour to the ID entry display; the notice must be seen while
# the search runs, then the entry. Also with --record, whose backend stands in between.
searching_run() {
    e2e_start "$@"
    e2e_wait_for "Press ENTER to continue:" "the intro prompt"
    e2e_enter
    # Each menu whole, its prompt among it: keys typed before its key flush would be lost.
    e2e_wait_for_screen "$E2E_DIR/expected/main_menu.txt" "the main menu"
    e2e_type 1
    e2e_enter
    e2e_wait_for_screen "$insects_menu" "the insects menu"
    e2e_type 2
    e2e_enter
    E2E_TIMEOUT=120 E2E_POLL=0.01 e2e_wait_for "$notice" "the searching notice"
    local screen
    screen=$(e2e_capture)
    case $screen in
        *"$entry"*) e2e_fail "$1: the notice came only with the entry found" ;;
    esac
    [ "$(printf '%s\n' "$screen" | head -n 1)" = "$notice" ] ||
        e2e_fail "$1: the notice is not alone on row 1: $(printf '%s\n' "$screen" | head -n 1)"
    e2e_pass "$1: \"$notice\" on row 1 while the search still runs"
    E2E_TIMEOUT=120 e2e_wait_for "$entry" "the entry once the search is over"
    e2e_pass "$1: the entry follows the search"
    e2e_stop
}
searching_run searching
searching_run recorded --record "$E2E_SCRATCH/tour.cast"
