#!/usr/bin/env bash
# Printer echo that fails. A printer file removed after echo began raises the printer prompt
# at the next write instead of losing the output without a word; a printer that does not
# answer (a FIFO without a reader) ends the run with the fatal message of a device timeout; a
# device that stays full (/dev/full) asks once and then lets the user on with echo off, rather
# than asking for ever.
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

# ---- A printer that does not answer: a FIFO that no one reads ----
# A device that does not answer is a device timeout (error 24), which no prompt puts right:
# the run ends with the fatal message and status 1, the last screen kept.
mkfifo "$E2E_SCRATCH/printer.fifo" || e2e_fail "cannot make a FIFO"
e2e_start fifo --printer "$E2E_SCRATCH/printer.fifo"
to_main_menu
ctrl_p
e2e_type 6
e2e_enter
e2e_wait_for "Unknown source of error:  Chkdsk, etc." "the fatal message of a device timeout"
e2e_wait_for_exit
e2e_expect_status 1
e2e_capture | grep -q "$printer_prompt" && e2e_fail "a device timeout asked for the printer"
e2e_wait_for "Device timeout (error 24)" "the standard-error line of the device timeout"
e2e_stop
e2e_pass "a printer FIFO that no one reads ends the run: error 24 is fatal"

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
