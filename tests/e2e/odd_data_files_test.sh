#!/usr/bin/env bash
# Data files that are not what they should be, in the real binary, on a copy of the tree:
# a FIFO or a device in place of qavlin/notes/intro, a line of NULs that seems to have no end,
# the data directory removed and put back while the program runs, and a line too long for the
# memory the program may have. None of them may trap the user: the disk prompt comes up and
# can succeed once things are put right, the break and signals act at once, and running out of
# memory ends with the message for an unknown source.
source "$(dirname "$0")/lib.sh" "$@" || exit 2

disk_prompt="Insert proper disk, and then Press ENTER to resume:"
page1_prompt="ENTER (0) to return, or Press ENTER for more:"

original_data=$E2E_DATA
E2E_DATA=$E2E_SCRATCH/data
mkdir -p "$E2E_DATA"
cp -R "$original_data/qavlin" "$E2E_DATA/" || e2e_fail "cannot copy the data tree"
intro=$E2E_DATA/qavlin/notes/intro
cp "$intro" "$E2E_SCRATCH/intro.saved"

open_notes_file() {
    e2e_wait_for "Press ENTER to continue:" "the intro prompt"
    e2e_enter
    e2e_wait_for "1) Insects and their kin" "the main menu"
    e2e_type 6
    e2e_enter
    e2e_wait_for "NOTES ABOUT NORVALIX" "the Notes menu"
    e2e_type 2
    e2e_enter
}

put_intro_back() { rm -rf "$intro" && cp "$E2E_SCRATCH/intro.saved" "$intro"; }

# ---- Not a regular file: the disk prompt, which succeeds once the file is back ----
# name | how the file is replaced
cases=(
    "fifo    mkfifo"
    "zero    ln -s /dev/zero"
)
for entry in "${cases[@]}"; do
    read -r name make <<<"$entry"
    rm -f "$intro"
    if [ "$make" = mkfifo ]; then mkfifo "$intro"; else ln -s /dev/zero "$intro"; fi
    e2e_start_wrapped "$name"
    open_notes_file
    e2e_wait_for "$disk_prompt" "$name: the disk prompt"
    e2e_enter
    sleep 0.3
    e2e_wait_for "$disk_prompt" "$name: the disk prompt again while the file stays"
    put_intro_back
    e2e_enter
    e2e_wait_for "$page1_prompt" "$name: the file's first page once it is back"
    e2e_pass "$name in place of a data file: the disk prompt; ENTER shows the file once back"
    e2e_stop
done

# A FIFO at the prompt, then Ctrl-Break (Ctrl-\): the break ending, not a hang.
rm -f "$intro" && mkfifo "$intro"
e2e_start_wrapped fifo_break
open_notes_file
e2e_wait_for "$disk_prompt" "the disk prompt for a FIFO"
e2e_bytes 1c
e2e_wait_for "Hit any key to return to system" "the break ending at the disk prompt"
e2e_type x
e2e_wait_for_exit
e2e_expect_status 130
put_intro_back

# ---- The data directory removed and put back while the program runs ----
e2e_start_wrapped directory_back
open_notes_file
e2e_wait_for "$page1_prompt" "the Notes file before the directory goes"
e2e_type 0
e2e_enter
e2e_wait_for "NOTES ABOUT NORVALIX" "the Notes menu"
rm -rf "$E2E_DATA"
e2e_type 2
e2e_enter
e2e_wait_for "$disk_prompt" "the disk prompt with the data directory gone"
mkdir -p "$E2E_DATA" && cp -R "$original_data/qavlin" "$E2E_DATA/"
e2e_enter
e2e_wait_for "$page1_prompt" "the file's first page once the directory is back"
e2e_pass "the data directory removed and put back: ENTER at the disk prompt shows the file"
e2e_stop

# ---- A line of NULs with no end in sight: signals and the break act inside it ----
# 64 GiB of NULs without a byte of the disk: reading them all would take far longer than any
# wait below.
rm -f "$intro" && truncate -s 64G "$intro" || e2e_fail "cannot make a sparse file"
# how it is ended | exit status | whether the break ending asks for a key
cases=(
    "TERM  143 no"
    "HUP   129 no"
    "INT   130 yes"
    "break 130 yes"
)
for entry in "${cases[@]}"; do
    read -r how status asks <<<"$entry"
    e2e_start_wrapped "nul_$how"
    open_notes_file
    sleep 1  # well inside the line
    if [ "$how" = break ]; then
        e2e_bytes 1c
    else
        kill -s "$how" "$E2E_PID" || e2e_fail "cannot send SIG$how"
    fi
    if [ "$asks" = yes ]; then
        E2E_TIMEOUT=5 e2e_wait_for "Hit any key to return to system" "the break ending"
        e2e_type x
    fi
    E2E_TIMEOUT=5 e2e_wait_for_exit
    e2e_expect_status "$status"
    e2e_expect_modes_restored
    e2e_pass "$how inside an endless line of NULs ends the run at once"
done
put_intro_back

# ---- A line longer than the memory allowed ----
# AddressSanitizer, linked in statically or not, reserves more address space than the limit.
if grep -qa __asan_init "$E2E_BIN"; then
    echo "$E2E_NAME: not run under AddressSanitizer, which needs more address space: out of memory"
else
    head -c 300000000 /dev/zero | tr '\0' a >"$intro"
    e2e_start_wrapped out_of_memory 'ulimit -c 0' 'ulimit -v 150000'
    open_notes_file
    E2E_TIMEOUT=30 e2e_wait_for_exit
    e2e_expect_status 1
    e2e_wait_for "Unknown source of error:  Chkdsk, etc." "the message for an unknown source"
    e2e_wait_for "norvalix: Out of memory (error 7)" "the cause on standard error"
    e2e_expect_modes_restored
    e2e_pass "a line beyond the memory allowed: the message for an unknown source, status 1, the cause on standard error"
    put_intro_back
fi
