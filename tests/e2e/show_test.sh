#!/usr/bin/env bash
# --show in a real terminal: an entry paged at the reader's pace, ENTER at each page end and at
# the end, which ends the program with status 0; 0 at a page end ends it there; Ctrl-\ as
# always. Every run gives the terminal back in the modes it found it in.
source "$(dirname "$0")/lib.sh" "$@" || exit 2

notice="AUTOMATED ROUTINE FOR DEMO"

# ENTER until the program ends, one at each wait for it.
enter_until_exit() {
    local presses=0
    while [ ! -e "$E2E_RUN/after" ] && [ "$presses" -lt 20 ]; do
        e2e_wait_for "$notice" "the notice of a page end or of the end"
        e2e_enter
        presses=$((presses + 1))
        sleep 0.3
    done
}

# ---- an ID-number entry, read to its end ----
e2e_start entry --show 57.41.001
e2e_wait_for "57.41.001  Agrotis ipsilon" "the entry's ID line on row 1"
e2e_wait_for "SYNONYMS" "the heading code *1 expanded"
e2e_wait_for "$notice" "the first page end"
sleep 1  # a pause that waits for ENTER does not go on by itself, whatever the clock
[ ! -e "$E2E_RUN/status" ] || e2e_fail "the entry went on without ENTER"
enter_until_exit
e2e_wait_for_exit
e2e_expect_status 0
e2e_expect_modes_restored
e2e_expect_terminal_usable
e2e_pass "--show 57.41.001: paged by ENTER, ended by ENTER at the end"

# ---- 0 at a page end of a commercial entry ----
e2e_start organism --show organism 27
e2e_wait_for "$notice" "the organism entry's first pause"
e2e_type 0
e2e_wait_for_exit
e2e_expect_status 0
e2e_expect_modes_restored
e2e_pass "--show organism 27: 0 ends the run at a pause"

# ---- Ctrl-\ in the list of a numbered section's file ----
e2e_start section --show qavlin/eipl/eipl9#12
e2e_wait_for "$notice" "the list of sections' first page end"
e2e_bytes 1c
e2e_wait_for "Hit any key to return to system" "the break's request for a key"
e2e_type x
e2e_wait_for_exit
e2e_expect_status 130
e2e_expect_modes_restored
e2e_pass "--show of a section: Ctrl-\\ ends it with status 130"
