#!/usr/bin/env bash
# --check of the real binary under faults: its report written to a full device, to a closed
# standard output and to a pipe whose reader has gone (SIGPIPE ignored: a message and status
# 1; SIGPIPE at its default: the kernel's 141); and, under a limit of its address space, a
# tree whose files hold a line of hundreds of megabytes, a run of NULs and a sparse file of
# gigabytes, checked in flat memory; the break and SIGTERM end a long check at once.
#
#   check_faults_test.sh BINARY DATA_DIR
set -u
name=$(basename "$0" .sh)
fail() {
    printf '%s: FAIL: %s\n' "$name" "$*" >&2
    exit 1
}
pass() { printf '%s: ok: %s\n' "$name" "$*"; }

bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data=$(cd "$2" && pwd) || exit 2
[ -x "$bin" ] || fail "not an executable: $1"
command -v python3 >/dev/null 2>&1 || { echo "SKIP: python3 is not installed"; exit 77; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/norvalix-check-faults.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# --- every write checked ------------------------------------------------------------------
expect_write_failure() {  # expect_write_failure WHAT STATUS STDERR_FILE REASON
    local what=$1 status=$2 err=$3 reason=$4
    [ "$status" -eq 1 ] || fail "$what: status $status, not 1: $(cat "$err")"
    grep -qx "norvalix: cannot write standard output: $reason" "$err" ||
        fail "$what: standard error says: $(cat "$err")"
    pass "$what: \"$reason\", status 1"
}

if [ -w /dev/full ]; then
    "$bin" --check "$data" >/dev/full 2>"$scratch/err"
    expect_write_failure "a full device" $? "$scratch/err" "No space left on device"
fi
"$bin" --check "$data" >&- 2>"$scratch/err"
expect_write_failure "a closed standard output" $? "$scratch/err" "Bad file descriptor"

# A pipe whose read end is closed before the report is written: deterministic, whatever the
# pace of the two sides.
pipe_run() {  # pipe_run ignore|default: prints the status, then standard error
    python3 - "$bin" "$data" "$1" <<'EOF'
import os, signal, subprocess, sys
binary, data, disposition = sys.argv[1:4]
read_end, write_end = os.pipe()
os.close(read_end)
signal.signal(signal.SIGPIPE, signal.SIG_IGN if disposition == "ignore" else signal.SIG_DFL)
run = subprocess.run([binary, "--check", data], stdout=write_end, stderr=subprocess.PIPE,
                     restore_signals=False)
status = run.returncode if run.returncode >= 0 else 128 - run.returncode
print(status)
sys.stdout.write(run.stderr.decode(errors="replace"))
EOF
}
pipe_run ignore >"$scratch/pipe"
status=$(head -n 1 "$scratch/pipe")
tail -n +2 "$scratch/pipe" >"$scratch/err"
expect_write_failure "a pipe without a reader, SIGPIPE ignored" "$status" "$scratch/err" \
    "Broken pipe"
status=$(pipe_run default | head -n 1)
[ "$status" -eq 141 ] || fail "a pipe without a reader, SIGPIPE at its default: status $status"
pass "a pipe without a reader, SIGPIPE at its default: status 141"

# --- flat memory --------------------------------------------------------------------------
# The sanitizers reserve terabytes of address space, which no limit lets through.
if grep -q __asan_init "$bin" 2>/dev/null; then
    echo "$name: the memory limits are not tried on a sanitizer build"
    exit 0
fi
tree=$scratch/tree
mkdir -p "$tree"
cp -R "$data/qavlin" "$tree/"
limit_kb=131072  # 128 MiB of address space: far below any file of the tree below
# The intro: a line of 300 MiB after its title. The disclaimer: 512 MiB of NULs in its middle,
# sparse. The order list: a sparse file of 2 GiB, all NULs.
python3 - "$tree/qavlin/notes/intro" <<'EOF'
import sys
with open(sys.argv[1], "wb") as f:
    f.write(b"TITLE\r\n\r\n")
    chunk = b"x" * (1 << 20)
    for _ in range(300):
        f.write(chunk)
    f.write(b"\r\n")
EOF
disclaimer=$tree/qavlin/notes/disclaim
size=$(stat -c %s "$disclaimer")
truncate -s $((size + (1 << 29))) "$disclaimer"
printf 'after the NULs\r\n' >>"$disclaimer"
: >"$tree/qavlin/fams/ords"
truncate -s 2G "$tree/qavlin/fams/ords"
(ulimit -v $limit_kb && exec "$bin" --check "$tree") >"$scratch/report" 2>"$scratch/err"
status=$?
[ "$status" -eq 1 ] || fail "under ulimit -v $limit_kb: status $status: $(head -c 2000 "$scratch/err")"
grep -q '^qavlin/notes/intro:3: line of 314572800 characters, over the 80 of a row' \
    "$scratch/report" || fail "the long line is not reported: $(head -c 2000 "$scratch/report")"
grep -q "^qavlin/notes/disclaim:[0-9]*: a NUL, which the reader drops" \
    "$scratch/report" || fail "the NUL run is not reported: $(head -c 2000 "$scratch/report")"
grep -q '^qavlin/fams/ords:1: a NUL, which the reader drops' "$scratch/report" ||
    fail "the sparse file is not reported: $(head -c 2000 "$scratch/report")"
pass "a line of 300 MiB, 512 MiB of NULs and a sparse file of 2 GiB in $limit_kb KiB of address space"

# --- the break and SIGTERM ----------------------------------------------------------------
# A sparse file of 64 GiB takes the check many seconds; each signal must end it at once.
truncate -s 64G "$tree/qavlin/fams/ords"
for signal in INT TERM; do
    python3 - "$bin" "$tree" "$signal" >"$scratch/signal" <<'EOF'
import signal, subprocess, sys, time
binary, tree, name = sys.argv[1:4]
number = getattr(signal, "SIG" + name)
run = subprocess.Popen([binary, "--check", tree], stdout=subprocess.DEVNULL,
                       preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
time.sleep(0.5)
sent = time.monotonic()
run.send_signal(number)
try:
    run.wait(timeout=5)
except subprocess.TimeoutExpired:
    run.kill()
    print("still running 5 s after the signal")
    sys.exit(0)
print(128 - run.returncode if run.returncode < 0 else run.returncode,
      "%.3f" % (time.monotonic() - sent))
EOF
    read -r status seconds <"$scratch/signal"
    expected=$([ "$signal" = INT ] && echo 130 || echo 143)
    [ "$status" = "$expected" ] || fail "SIG$signal: $(cat "$scratch/signal")"
    python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 1 else 1)" "$seconds" ||
        fail "SIG$signal took $seconds s"
    pass "SIG$signal ends a long check within a second ($seconds s), status $status"
done
