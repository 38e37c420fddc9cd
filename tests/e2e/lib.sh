# Shared helpers of the end-to-end tests. A test sources this file with its own arguments:
#
#     source "$(dirname "$0")/lib.sh" "$@" || exit 2    # PATH_TO_NORVALIX PATH_TO_DATA_DIR
#
# Every run of the binary gets a pane of exactly 80 by 25 in a private tmux server, a clean
# environment, and a clock ten times faster than the real one (libfaketime, preloaded into the
# binary alone). The pane runs a small wrapper that records the terminal modes before and after
# the run and the exit status, and then offers a shell-like prompt, so that a test can check
# that the terminal is usable again. The server and the scratch directory go away on exit.
#
# A test fails through e2e_fail, which prints what was expected and what the screen showed.

set -u
export LC_ALL=C.UTF-8

E2E_NAME=$(basename "$0" .sh)
E2E_TIMEOUT=${E2E_TIMEOUT:-20}   # seconds of real time any single wait may take
E2E_POLL=0.05                    # seconds between two looks at the pane

# e2e_skip REASON: the test cannot run here; ctest reports it as skipped (status 77).
e2e_skip() {
    printf 'SKIP: %s\n' "$*"
    exit 77
}
e2e_fail() {
    printf '%s: FAIL: %s\n' "$E2E_NAME" "$*" >&2
    exit 1
}
e2e_pass() { printf '%s: ok: %s\n' "$E2E_NAME" "$*"; }

if [ "$#" -lt 2 ]; then
    printf 'usage: bash %s PATH_TO_NORVALIX PATH_TO_DATA_DIR\n' "$0" >&2
    exit 2
fi
E2E_BIN=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
E2E_DATA=$(cd "$2" && pwd) || exit 2
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ -x "$E2E_BIN" ] || { echo "$E2E_NAME: not an executable: $1" >&2; exit 2; }
[ -d "$E2E_DATA/qavlin" ] || { echo "$E2E_NAME: no qavlin/ in $2" >&2; exit 2; }

command -v tmux >/dev/null 2>&1 || e2e_skip "tmux is not installed"
# NORVALIX_LIBFAKETIME names the library (or, as "none", pretends there is none).
E2E_FAKETIME=${NORVALIX_LIBFAKETIME:-}
if [ -z "$E2E_FAKETIME" ] && command -v dpkg >/dev/null 2>&1; then
    E2E_FAKETIME=$(dpkg -L libfaketime 2>/dev/null | grep 'libfaketime.so.1$' | head -n 1)
fi
if [ -z "$E2E_FAKETIME" ] || [ ! -f "$E2E_FAKETIME" ]; then
    e2e_skip "libfaketime is not installed"
fi

# e2e_python_with MODULE: prints the python3 that can import MODULE, the system's own first
# (a python3 of a version manager that comes first on PATH lacks the Debian packages), else
# the one on PATH; nothing and status 1 when neither can.
e2e_python_with() {
    local candidate
    for candidate in /usr/bin/python3 python3; do
        if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c "import $1" 2>/dev/null; then
            command -v "$candidate"
            return 0
        fi
    done
    return 1
}

# e2e_need_python_module MODULE: a test that drives a terminal emulator in Python skips
# where no python3 can import it (the Debian package python3-MODULE); E2E_PYTHON is the one
# that can.
e2e_need_python_module() {
    command -v python3 >/dev/null 2>&1 || [ -x /usr/bin/python3 ] ||
        e2e_skip "python3 is not installed"
    E2E_PYTHON=$(e2e_python_with "$1") || e2e_skip "python3-$1 is not installed"
}

# libfaketime keeps its state in /dev/shm/faketime_shm_PID and sem.faketime_sem_PID and
# removes them only when the process exits normally; the tests kill runs on purpose. A later
# run that is given the same process ID then finds the name taken and never starts. Remove
# what processes that are gone have left, here and before every run.
e2e_sweep_faketime_state() {
    local file pid
    for file in /dev/shm/faketime_shm_* /dev/shm/sem.faketime_sem_*; do
        [ -e "$file" ] || continue
        pid=${file##*_}
        [ -d "/proc/$pid" ] || rm -f "$file" 2>/dev/null
    done
}
e2e_sweep_faketime_state

# A binary built with the shared AddressSanitizer runtime wants that runtime first in line.
E2E_PRELOAD=$E2E_FAKETIME
E2E_ASAN=$(ldd "$E2E_BIN" 2>/dev/null | awk '/libasan/ { print $3; exit }')
[ -n "$E2E_ASAN" ] && E2E_PRELOAD="$E2E_ASAN $E2E_FAKETIME"

E2E_SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/norvalix-e2e.XXXXXX")
E2E_SOCKET="norvalix-e2e-$$-$E2E_NAME"
E2E_SESSION=""   # the run the helpers below act on
E2E_RUN=""       # its directory in the scratch directory
E2E_SOCKET_PATH=""

e2e_tmux() { env -u TMUX tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

e2e_cleanup() {
    e2e_tmux kill-server >/dev/null 2>&1
    # The server leaves its socket behind.
    [ -n "$E2E_SOCKET_PATH" ] && [ -S "$E2E_SOCKET_PATH" ] && rm -f "$E2E_SOCKET_PATH"
    rm -rf "$E2E_SCRATCH"
}
trap e2e_cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# e2e_start RUN [ARG...]: starts the binary with --data-dir and the given arguments in a new
# session named RUN, and waits until the pane really is 80 by 25 before letting it go.
# E2E_ALTERNATE_SCREEN (on or off) sets the pane's alternate-screen option; E2E_PANE_PREFIX is
# a command line the pane's shell runs under (a terminal inside the pane, such as screen).
e2e_start() {
    local run=$1
    shift
    E2E_SESSION=$run
    E2E_RUN=$E2E_SCRATCH/$run
    e2e_sweep_faketime_state
    mkdir -p "$E2E_RUN/home"
    local args="" a
    for a in "$@"; do args+=" $(printf '%q' "$a")"; done
    local pass_through="" v
    for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
        [ -n "${!v:-}" ] && pass_through+=" $v=$(printf '%q' "${!v}")"
    done
    # The wrapper waits for "go", so that nothing is drawn before the pane has its final size.
    cat >"$E2E_RUN/pane.sh" <<EOF
cd $(printf '%q' "$E2E_RUN")
while [ ! -e go ]; do sleep 0.01; done
stty -g > before
env LD_PRELOAD=$(printf '%q' "$E2E_PRELOAD") FAKETIME='+0 x10'$pass_through \\
    $(printf '%q' "$E2E_BIN") --data-dir $(printf '%q' "$E2E_DATA")$args
echo \$? > status.new && mv status.new status
stty -g > after.new && mv after.new after
printf 'E2E-READY> '
IFS= read -r line
printf 'E2E-ECHO[%s]\n' "\$line"
sleep 600
EOF
    local command
    command="env -i PATH=$(printf '%q' "$PATH") HOME=$(printf '%q' "$E2E_RUN/home")"
    command+=" TERM=xterm-256color LANG=C.UTF-8 ${E2E_PANE_PREFIX:-} bash --noprofile --norc"
    command+=" $(printf '%q' "$E2E_RUN/pane.sh")"
    e2e_tmux new-session -d -s "$run" -x 80 -y 25 "$command" ||
        e2e_fail "cannot start a tmux session"
    [ -n "$E2E_SOCKET_PATH" ] ||
        E2E_SOCKET_PATH=$(e2e_tmux display-message -p -t "$run" '#{socket_path}')
    # No status line: the pane is the whole window.
    e2e_tmux set-option -t "$run" status off >/dev/null
    if [ -n "${E2E_ALTERNATE_SCREEN:-}" ]; then
        e2e_tmux set-option -w -t "$run" alternate-screen "$E2E_ALTERNATE_SCREEN" >/dev/null
    fi
    e2e_tmux resize-window -t "$run" -x 80 -y 25 >/dev/null 2>&1
    local size="" deadline=$((SECONDS + E2E_TIMEOUT))
    while :; do
        size=$(e2e_tmux display-message -p -t "$run" '#{pane_width}x#{pane_height}')
        [ "$size" = 80x25 ] && break
        [ "$SECONDS" -ge "$deadline" ] && e2e_fail "the pane is $size, not 80x25"
        sleep "$E2E_POLL"
    done
    : >"$E2E_RUN/go"
}

# The 25 rows of the pane as text, trailing blanks removed; always exactly 25 lines.
e2e_capture() {
    e2e_tmux capture-pane -p -t "$E2E_SESSION" |
        sed 's/[[:space:]]*$//' |
        awk '{ print } END { for (i = NR; i < 25; i++) print "" }' | head -n 25
}

# Cursor as "ROW COLUMN", counted from 1.
e2e_cursor() {
    e2e_tmux display-message -p -t "$E2E_SESSION" '#{cursor_y} #{cursor_x}' |
        awk '{ print $1 + 1, $2 + 1 }'
}

# e2e_wait_for TEXT [WHAT]: until the pane shows TEXT somewhere.
e2e_wait_for() {
    local text=$1 what=${2:-"\"$1\" on the screen"}
    local deadline=$((SECONDS + E2E_TIMEOUT)) screen
    while :; do
        screen=$(e2e_capture)
        case $screen in *"$text"*) return 0 ;; esac
        if [ "$SECONDS" -ge "$deadline" ]; then
            printf '%s\n' "--- the screen after ${E2E_TIMEOUT}s:" "$screen" "---" >&2
            e2e_fail "timed out waiting for $what"
        fi
        sleep "$E2E_POLL"
    done
}

# e2e_wait_for_screen EXPECTED_FILE WHAT [ROWS]: until the pane equals the file (25 lines,
# trailing blanks removed). With ROWS (an awk condition on the row number r, such as "r != 11")
# only those rows are compared. On a timeout the difference is shown.
e2e_wait_for_screen() {
    local expected=$1 what=$2 rows=${3:-1}
    local deadline=$((SECONDS + E2E_TIMEOUT)) actual=$E2E_SCRATCH/actual.txt
    local want=$E2E_SCRATCH/want.txt got=$E2E_SCRATCH/got.txt
    sed 's/[[:space:]]*$//' "$expected" |
        awk '{ print } END { for (i = NR; i < 25; i++) print "" }' | head -n 25 |
        awk -v OFS='' "{ r = NR } $rows { printf \"%2d|%s\\n\", NR, \$0 }" >"$want"
    while :; do
        e2e_capture >"$actual"
        awk "{ r = NR } $rows { printf \"%2d|%s\\n\", NR, \$0 }" "$actual" >"$got"
        cmp -s "$want" "$got" && return 0
        if [ "$SECONDS" -ge "$deadline" ]; then
            diff -u --label "expected: $what" --label "the screen" "$want" "$got" >&2
            e2e_fail "the screen never became: $what"
        fi
        sleep "$E2E_POLL"
    done
}

# e2e_expect_cursor ROW COLUMN WHAT
e2e_expect_cursor() {
    local got
    got=$(e2e_cursor)
    [ "$got" = "$1 $2" ] || e2e_fail "cursor at $got (row column), expected $1 $2 $3"
}

# Keys: literal text, named keys (Enter, Escape...), raw bytes in hex.
e2e_type() { e2e_tmux send-keys -t "$E2E_SESSION" -l -- "$1"; }
e2e_key() { e2e_tmux send-keys -t "$E2E_SESSION" "$@"; }
e2e_bytes() { e2e_tmux send-keys -t "$E2E_SESSION" -H "$@"; }
e2e_enter() { e2e_key Enter; }

# e2e_wait_for_exit: until the wrapper has recorded the exit status and the modes after the
# run; sets E2E_STATUS.
e2e_wait_for_exit() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while [ ! -e "$E2E_RUN/after" ]; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            printf '%s\n' "--- the screen:" "$(e2e_capture)" "---" >&2
            e2e_fail "the program did not end within ${E2E_TIMEOUT}s"
        fi
        sleep "$E2E_POLL"
    done
    E2E_STATUS=$(cat "$E2E_RUN/status")
}

# e2e_expect_status N
e2e_expect_status() {
    [ "$E2E_STATUS" = "$1" ] || e2e_fail "exit status $E2E_STATUS, expected $1"
    e2e_pass "exit status $1"
}

# The terminal modes after the run are those before it.
e2e_expect_modes_restored() {
    if ! cmp -s "$E2E_RUN/before" "$E2E_RUN/after"; then
        printf 'stty -g before: %s\nstty -g after:  %s\n' \
            "$(cat "$E2E_RUN/before")" "$(cat "$E2E_RUN/after")" >&2
        e2e_fail "the terminal modes were not restored"
    fi
    e2e_pass "stty -g after the run equals stty -g before it"
}

# The terminal works as a terminal again: the wrapper's prompt is shown, a typed word is
# echoed as it is typed and ENTER ends the line (both need the cooked modes back).
e2e_expect_terminal_usable() {
    e2e_wait_for "E2E-READY>" "the shell's prompt after the run"
    e2e_type "still-usable"
    e2e_enter
    e2e_wait_for "E2E-ECHO[still-usable]" "the typed line read back after the run"
    e2e_capture | grep -q "E2E-READY> still-usable" ||
        e2e_fail "the typed text was not echoed after the run"
    e2e_pass "the terminal echoes typed text and reads a line after the run"
}

# Stops the current run's session (the binary, if still running, gets SIGHUP).
e2e_stop() { e2e_tmux kill-session -t "$E2E_SESSION" >/dev/null 2>&1; }

# e2e_start_wrapped RUN [SHELL_LINE...]: like e2e_start, through a wrapper script that runs the
# shell lines first (exports, limits), preloads E2E_PRELOAD into the binary alone, and notes the
# program's own pid (the wrapper replaces itself with it) as E2E_PID.
e2e_start_wrapped() {
    local run=$1 wrapper=$E2E_SCRATCH/$1.wrapper bin=$E2E_BIN preload=$E2E_PRELOAD
    shift
    {
        printf '%s\n' "$@"
        echo 'echo $$ > pid.new && mv pid.new pid'
        echo "export LD_PRELOAD=$(printf '%q' "$preload")"
        echo "exec $(printf '%q' "$bin") \"\$@\""
    } >"$wrapper"
    chmod +x "$wrapper"
    E2E_BIN=$wrapper E2E_PRELOAD=""
    e2e_start "$run"
    E2E_BIN=$bin E2E_PRELOAD=$preload
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until [ -s "$E2E_RUN/pid" ]; do
        [ "$SECONDS" -ge "$deadline" ] && e2e_fail "the wrapper noted no pid"
        sleep "$E2E_POLL"
    done
    E2E_PID=$(cat "$E2E_RUN/pid")
}

# e2e_open_notes_file: from the intro prompt to the second file of the Notes menu: ENTER,
# main menu 6, Notes 2.
e2e_open_notes_file() {
    e2e_wait_for "Press ENTER to continue:" "the intro prompt"
    e2e_enter
    e2e_wait_for_screen "$E2E_DIR/expected/main_menu.txt" "the main menu"
    e2e_type 6
    e2e_enter
    e2e_wait_for "NOTES ABOUT NORVALIX" "the Notes menu"
    e2e_type 2
    e2e_enter
}
