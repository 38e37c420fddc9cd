#!/usr/bin/env bash
# The ways out of the real binary and what they leave behind: the main menu's item 7 (status 0,
# a blank screen), Ctrl-\ at the main menu's prompt and at the intro prompt (status 130, the
# last screen readable). Every run must give the terminal back in the modes it found it in.
source "$(dirname "$0")/lib.sh" "$@" || exit 2

main_menu=$E2E_DIR/expected/main_menu.txt

# ---- 7 at the main menu ----
e2e_start normal
e2e_wait_for "Press ENTER to continue:" "the intro prompt"
e2e_enter
e2e_wait_for_screen "$main_menu" "the main menu"
e2e_type 7
e2e_enter
e2e_wait_for_exit
e2e_expect_status 0
e2e_expect_modes_restored
e2e_expect_terminal_usable
# The program left nothing on the screen: only what the shell printed afterwards.
expected=$E2E_SCRATCH/after_normal.txt
printf '%s\n' "E2E-READY> still-usable" "E2E-ECHO[still-usable]" >"$expected"
e2e_wait_for_screen "$expected" "a blank screen after the run, then the shell's lines"
e2e_pass "7 at the main menu: status 0, nothing of the program left on the screen"

# ---- Ctrl-\ at the main menu's prompt ----
# The prompt has the one-row text window of row 25: the line end after "*Break*" blanks that
# row, so the menu stays above and row 25 shows the request for a key alone.
e2e_start break_at_menu
e2e_wait_for "Press ENTER to continue:" "the intro prompt"
e2e_enter
e2e_wait_for_screen "$main_menu" "the main menu"
e2e_bytes 1c
expected=$E2E_SCRATCH/break_menu.txt
{ head -n 24 "$main_menu"; echo "Hit any key to return to system"; } >"$expected"
e2e_wait_for_screen "$expected" "the main menu with \"Hit any key to return to system\" on row 25"
[ ! -e "$E2E_RUN/status" ] || e2e_fail "the program ended before a key was pressed"
e2e_pass "Ctrl-\\ at the main menu: row 25 asks for a key, the menu stays, the program waits"
e2e_type x
e2e_wait_for_exit
e2e_expect_status 130
e2e_expect_modes_restored
# The last screen stays readable: the menu's 24 rows, row 25 was blanked by the final line end.
expected=$E2E_SCRATCH/after_break_menu.txt
{ head -n 24 "$main_menu"; echo "E2E-READY>"; } >"$expected"
e2e_wait_for_screen "$expected" "the last screen of the run, then the shell's prompt"
e2e_pass "after the break the main menu is still readable in the terminal"
# The key that ended the run was taken by the program: the shell reads only what follows.
e2e_expect_terminal_usable

# ---- Ctrl-\ at the intro prompt ----
# Here the whole screen is the text window: "*Break*" stays after the prompt, and each of the
# two line ends scrolls the screen up by one row.
e2e_start break_at_intro
e2e_wait_for "Press ENTER to continue:" "the intro prompt"
e2e_bytes 1c
prompt_row="                          Press ENTER to continue:  *Break*"
bottom_rule="└$(printf '─%.0s' {1..78})┘"
expected=$E2E_SCRATCH/break_intro.txt
{ printf '\n%.0s' {1..21}
  echo "$bottom_rule"; echo; echo "$prompt_row"; echo "Hit any key to return to system"; } >"$expected"
e2e_wait_for_screen "$expected" "\"*Break*\" after the intro prompt, the request for a key below" "r >= 22"
e2e_pass "Ctrl-\\ at the intro prompt: \"*Break*\" at the cursor, \"Hit any key to return to system\" on the next row"
e2e_key Enter
e2e_wait_for_exit
e2e_expect_status 130
e2e_expect_modes_restored
expected=$E2E_SCRATCH/after_break_intro.txt
{ printf '\n%.0s' {1..20}
  echo "$bottom_rule"; echo; echo "$prompt_row"; echo "Hit any key to return to system"; echo "E2E-READY>"; } >"$expected"
e2e_wait_for_screen "$expected" "the last screen with \"*Break*\", then the shell's prompt" "r >= 21"
e2e_pass "after the break \"*Break*\" and the request for a key are still readable"
e2e_expect_terminal_usable
