#!/usr/bin/env bash
# Failing file operations in the real binary. The preloaded norvalix_fault_shim (built beside
# the program) makes the open, or a read, of qavlin/notes/intro fail once with a chosen errno;
# Notes 2 then meets the failure. Each errno must give what the error numbers it maps onto
# call for: the disk prompt and, after ENTER, the file from its first line (the retried open
# starts again), or a fatal message that stays readable and exit status 1. A directory in
# place of the file asks for the disk until the file is back.
#
# The screens expected are those of a headless run of the same tree, with the same fault where
# there is one (norvalix_headless_screen, built beside the program), so that the terminal is
# compared with the grid the Console works out; the texts of the prompt and the messages, the
# status and the terminal afterwards are checked on their own.
source "$(dirname "$0")/lib.sh" "$@" || exit 2

build_dir=$(dirname "$E2E_BIN")
shim=${NORVALIX_FAULT_SHIM:-$build_dir/libnorvalix_fault_shim.so}
headless=${NORVALIX_HEADLESS_SCREEN:-$build_dir/norvalix_headless_screen}
[ -f "$shim" ] || e2e_fail "no libnorvalix_fault_shim.so beside the binary ($shim)"
[ -x "$headless" ] || e2e_fail "no norvalix_headless_screen beside the binary ($headless)"
preload=$E2E_PRELOAD
# A headless tool built with the sanitizers wants their runtime before the shim.
headless_preload=$(ldd "$headless" 2>/dev/null | awk '/libasan/ { print $3; exit }')
headless_preload="${headless_preload:+$headless_preload }$shim"

disk_prompt="Insert proper disk, and then Press ENTER to resume:"
io_message="Device I/O Error:  Chkdsk, etc."
unknown_message="Unknown source of error:  Chkdsk, etc."
marker=qavlin/notes/intro
keys=($'\r' $'6\r' $'2\r')   # the intro, main menu 6, Notes 2

# The headless screen after KEY..., with the fault (CALL none: without one); the shim notes
# each fault it makes in LOG.
headless_screen() {  # headless_screen OUT LOG CALL ERRNO AFTER_BYTES KEY...
    local out=$1 log=$2 call=$3 err=$4 after=$5
    shift 5
    if [ "$call" = none ]; then
        "$headless" "$E2E_DATA" "$@" >"$out"
    else
        env LD_PRELOAD="$headless_preload" NORVALIX_FAULT_PATH=$marker \
            NORVALIX_FAULT_CALL="$call" NORVALIX_FAULT_ERRNO="$err" \
            NORVALIX_FAULT_AFTER_BYTES="$after" NORVALIX_FAULT_LOG="$log" \
            "$headless" "$E2E_DATA" "$@" >"$out"
    fi
}

# expect_one_fault LOG WHAT: the shim made its fault, once.
expect_one_fault() {
    local count
    count=$(wc -l <"$1" 2>/dev/null || echo 0)
    [ "$count" = 1 ] || e2e_fail "$2: the shim made $count faults, not 1"
}

# What the terminal holds once the program has ended: its last screen down to the last row
# that is not blank, then the wrapper's prompt.
# after_exit_screen GRID_FILE OUT MESSAGE STDERR_LINE: the grid stays in place; the line on
# standard error and the shell's prompt come from column 1 of the row after the message's.
after_exit_screen() {
    local row=() r line
    mapfile -t row < <(awk '{ print } END { for (i = NR; i < 25; i++) print "" }' "$1" |
        head -n 25)
    for ((r = 0; r < 25; r++)); do [ "${row[r]}" = "$3" ] && break; done
    for line in "$4" "E2E-READY> "; do
        r=$((r + 1))
        [ "$r" -lt "${#row[@]}" ] || row+=("")
        row[r]=$line${row[r]:${#line}}
    done
    printf '%s\n' "${row[@]}" | tail -n 25 | sed 's/[[:space:]]*$//' >"$2"
}

# start_with_fault RUN CALL ERRNO AFTER_BYTES: the binary in a new session, the fault set;
# the shim notes its fault in the scratch directory's RUN.log.
start_with_fault() {
    E2E_PRELOAD="$preload $shim" e2e_start_wrapped "$1" "export NORVALIX_FAULT_PATH=$marker" \
        "export NORVALIX_FAULT_LOG=$(printf '%q' "$E2E_SCRATCH/$1.log")" \
        "export NORVALIX_FAULT_CALL=$(printf '%q' "$2")" \
        "export NORVALIX_FAULT_ERRNO=$(printf '%q' "$3")" \
        "export NORVALIX_FAULT_AFTER_BYTES=$(printf '%q' "$4")"
}

page1=$E2E_SCRATCH/page1.txt
headless_screen "$page1" - none - 0 "${keys[@]}" || e2e_fail "the headless run of Notes 2 failed"
grep -q "ENTER (0) to return, or Press ENTER for more:" "$page1" ||
    e2e_fail "the headless run did not reach the first page of the Notes file"

# ---- Faults of the open, and of a read ----
# name | call | errno | bytes before the fault | what follows
cases=(
    "enoent        open ENOENT       0   prompt"
    "enotdir       open ENOTDIR      0   prompt"
    "eacces        open EACCES       0   prompt"
    "eperm         open EPERM        0   prompt"
    "eisdir        open EISDIR       0   prompt"
    "enametoolong  open ENAMETOOLONG 0   prompt"
    "einval        open EINVAL       0   prompt"
    "emfile        open EMFILE       0   unknown"
    "eio           open EIO          0   fatal"
    "read_eio      read EIO          0   fatal"
    "read_eacces   read EACCES       0   fatal"
    "read_partway  read EIO          700 fatal"
    "read_eintr    read EINTR        0   retried"
)
for entry in "${cases[@]}"; do
    read -r name call err after outcome <<<"$entry"
    what="$call failing with $err"
    [ "$after" = 0 ] || what+=" after $after bytes"
    expected=$E2E_SCRATCH/$name.expected
    headless_screen "$expected" "$E2E_SCRATCH/$name.headless.log" "$call" "$err" "$after" \
        "${keys[@]}"
    headless_status=$?
    expect_one_fault "$E2E_SCRATCH/$name.headless.log" "$what (headless)"

    start_with_fault "$name" "$call" "$err" "$after"
    e2e_open_notes_file
    case $outcome in
    prompt)
        [ "$headless_status" = 0 ] || e2e_fail "$what: the headless run ended ($headless_status)"
        e2e_wait_for_screen "$expected" "$what: the screen at the disk prompt"
        [ "$(head -n 1 "$expected")" = "$disk_prompt" ] ||
            e2e_fail "$what: row 1 is not the disk prompt: $(head -n 1 "$expected")"
        e2e_expect_cursor 1 54 "(after the disk prompt)"
        e2e_enter
        e2e_wait_for_screen "$page1" "$what: after ENTER, the first page of the file"
        e2e_pass "$what: the disk prompt on row 1; after ENTER the file from its first line"
        e2e_type 0
        e2e_enter
        e2e_wait_for "NOTES ABOUT NORVALIX" "the Notes menu after 0"
        e2e_type 6
        e2e_enter
        e2e_wait_for_screen "$E2E_DIR/expected/main_menu.txt" "the main menu"
        e2e_type 7
        e2e_enter
        e2e_wait_for_exit
        e2e_expect_status 0
        ;;
    fatal | unknown)
        message=$io_message reason="Device I/O error (error 57)"
        [ "$outcome" = unknown ] && message=$unknown_message reason="Too many files (error 67)"
        [ "$headless_status" = 1 ] ||
            e2e_fail "$what: the headless run ended with $headless_status, not 1"
        grep -qx "$message" "$expected" ||
            e2e_fail "$what: the headless screen lacks \"$message\" on a row of its own"
        e2e_wait_for_exit
        e2e_expect_status 1
        after_exit_screen "$expected" "$E2E_SCRATCH/$name.after" "$message" \
            "norvalix: $reason: $message"
        e2e_wait_for_screen "$E2E_SCRATCH/$name.after" \
            "$what: the last screen, the error's line on standard error, then the prompt"
        e2e_pass "$what: \"$message\" stays readable and named on standard error, status 1"
        ;;
    retried)
        e2e_wait_for_screen "$page1" "$what: the first page, the read simply done again"
        e2e_pass "$what: no prompt, the file shows"
        e2e_stop
        ;;
    esac
    [ "$outcome" = retried ] || e2e_expect_modes_restored
    expect_one_fault "$E2E_SCRATCH/$name.log" "$what"
done

# The read failing part-way shows the lines read before it, then the message below them.
partway=$E2E_SCRATCH/read_partway.expected
rows_before=$(awk -v m="$io_message" '$0 == m { print NR; exit }' "$partway")
[ "$rows_before" -gt 5 ] && [ "$rows_before" -lt 23 ] ||
    e2e_fail "the message after a part-way read failure is on row $rows_before"
cmp -s <(head -n $((rows_before - 1)) "$partway") <(head -n $((rows_before - 1)) "$page1") ||
    e2e_fail "the rows above the message are not those of the first page"
e2e_pass "a read failing after 700 bytes: the lines read on rows 4 to $((rows_before - 1)),\
 the message on row $rows_before"

# ---- A directory in place of the file ----
E2E_DATA=$E2E_SCRATCH/data
mkdir -p "$E2E_DATA"
cp -R "$(cd "$2" && pwd)/qavlin" "$E2E_DATA/" || e2e_fail "cannot copy the data tree"
intro=$E2E_DATA/qavlin/notes/intro
mv "$intro" "$E2E_SCRATCH/intro.saved"
mkdir "$intro"
e2e_start directory
e2e_open_notes_file
prompt_screen=$E2E_SCRATCH/directory_prompt.txt
echo "$disk_prompt" >"$prompt_screen"
e2e_wait_for_screen "$prompt_screen" "the disk prompt for a directory in place of the file"
e2e_expect_cursor 1 54 "(after the disk prompt)"
e2e_type "still"   # the reply is not examined
e2e_enter
e2e_type "again"
echo "$disk_prompt  again" >"$E2E_SCRATCH/directory_again.txt"
e2e_wait_for_screen "$E2E_SCRATCH/directory_again.txt" \
    "the disk prompt asked again while the directory stays"
e2e_pass "a directory in place of the file: the disk prompt, and again after ENTER"
rmdir "$intro" && mv "$E2E_SCRATCH/intro.saved" "$intro"
e2e_enter
e2e_wait_for_screen "$page1" "the first page once the file is back"
e2e_pass "the file back in place: ENTER shows it from its first line"
e2e_type 0
e2e_enter
e2e_wait_for "NOTES ABOUT NORVALIX" "the Notes menu after 0"
e2e_stop
