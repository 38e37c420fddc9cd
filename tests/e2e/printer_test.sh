#!/usr/bin/env bash
# Printer echo that fails. A printer file removed after echo began raises the printer prompt
# at the next write instead of losing the output without a word; a device that stays full
# (/dev/full) asks once and then lets the user on with echo off, rather than asking for ever.
source "$(dirname "$0")/lib.sh" "$@" || exit 2

headless=${NORVALIX_HEADLESS_SCREEN:-$(dirname "$E2E_BIN")/norvalix_headless_screen}
[ -x "$headless" ] || e2e_fail "no norvalix_headless_screen beside the binary ($headless)"
printer_prompt="CHECK printer/paper, and then Press ENTER to resume:"
main_menu=$E2E_DIR/expected/main_menu.txt
notes_menu=$E2E_SCRATCH/notes_menu.txt
"$headless" "$E2E_DATA" $'\r' $'6\r' >"$notes_menu" || e2e_fail "the headless run of main menu 6 failed"
notes_title="NOTES ABOUT NORVALIX"

# Menus are waited for whole, their prompt among them: keys typed before a menu's key flush
# would be lost.
to_main_menu() {
    e2e_wait_for "Press ENTER to continue:" "the intro prompt"
    e2e_enter
    e2e_wait_for_screen "$main_menu" "the main menu"
}
ctrl_p() { e2e_bytes 10; }

# ---- The printer file removed while echo is on ----
printer=$E2E_SCRATCH/printer.txt
e2e_start removed --printer "$printer"
to_main_menu
ctrl_p
e2e_type 6
e2e_enter
e2e_wait_for_screen "$notes_menu" "the Notes menu"
[ -s "$printer" ] || e2e_fail "nothing was echoed to the printer file"
grep -q "$notes_title" "$printer" || e2e_fail "the Notes menu was not echoed to the printer"
rm -f "$printer"
e2e_type 6
e2e_enter
e2e_wait_for "$printer_prompt" "the printer prompt once the printer file is gone"
e2e_pass "a printer file removed after it was opened raises the printer prompt"
# ENTER: the failed choice prompt is performed again, now without echo.
e2e_enter
e2e_wait_for "ENTER choice (number):" "the choice prompt again"
e2e_type 6
e2e_enter
e2e_wait_for_screen "$main_menu" "the main menu"
e2e_stop

# ---- A printer that is always full ----
[ -w /dev/full ] || e2e_skip "no /dev/full here"
e2e_start full --printer /dev/full
to_main_menu
ctrl_p
e2e_type 6
e2e_enter
e2e_wait_for "$printer_prompt" "the printer prompt"
e2e_enter
e2e_wait_for "ENTER choice (number):" "the choice prompt again"
e2e_type 6
e2e_enter
e2e_wait_for_screen "$notes_menu" "the Notes menu: the choice taken without echo"
e2e_type 6
e2e_enter
e2e_wait_for_screen "$main_menu" "the main menu, echo off now"
e2e_type 7
e2e_enter
e2e_wait_for_exit
e2e_expect_status 0
e2e_pass "a full printer asks once, then the user gets on with echo off and ends the run"
