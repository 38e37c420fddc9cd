#!/usr/bin/env bash
# --search under faults and hostile files, on the real binary (no terminal needed):
# - every write is checked: a full device, a closed standard output, a reader that closes the
#   pipe with SIGPIPE ignored end the search with the reason and status 1; with SIGPIPE at its
#   default the kernel ends it (141);
# - a reference list that cannot be opened (no descriptor left) is named with the reason, and
#   the search ends with status 2;
# - a line of 64 MB and a sparse file of NULs are searched in bounded memory, the long line
#   printed whole; SIGTERM ends a search of a 64 GiB file of NULs at once.
#
#     bash tests/e2e/search_faults_test.sh PATH_TO_NORVALIX PATH_TO_DATA_DIR
set -u

NAME=search_faults_test
fail() { printf '%s: FAIL: %s\n' "$NAME" "$*" >&2; exit 1; }
pass() { printf '%s: ok: %s\n' "$NAME" "$*"; }

[ "$#" -ge 2 ] || { printf 'usage: bash %s PATH_TO_NORVALIX PATH_TO_DATA_DIR\n' "$0" >&2; exit 2; }
BIN=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
DATA=$(cd "$2" && pwd) || exit 2
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/norvalix-search-faults.XXXXXX")
background=
trap '[ -n "$background" ] && kill "$background" 2>/dev/null; rm -rf "$SCRATCH"' EXIT
export LC_ALL=C

search() { "$BIN" --data-dir "$DATA" --search "$@"; }
written="norvalix: cannot write the search's output:"

# --- writes ---------------------------------------------------------------------------------

# what | how the output is given | the reason on standard error
cases=(
    "a full device|>/dev/full|No space left on device"
    "a closed standard output|>&-|Bad file descriptor"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r what redirect reason <<<"$entry"
    err=$(eval "search e $redirect" 2>&1 >/dev/null)
    status=$?
    [ "$status" = 1 ] || fail "$what: status $status, expected 1"
    [ "$err" = "$written $reason" ] || fail "$what: said '$err'"
    pass "$what: '$err', status 1"
done

err=$( (trap '' PIPE; search e 2>"$SCRATCH/err" | head -c 1 >/dev/null; echo "${PIPESTATUS[0]}" >"$SCRATCH/status"); cat "$SCRATCH/err")
status=$(cat "$SCRATCH/status")
[ "$status" = 1 ] && [ "$err" = "$written Broken pipe" ] ||
    fail "a reader gone with SIGPIPE ignored: status $status, said '$err'"
pass "a reader gone with SIGPIPE ignored: '$err', status 1"
search e 2>"$SCRATCH/err" | head -c 1 >/dev/null
status=${PIPESTATUS[0]}
[ "$status" = 141 ] && [ ! -s "$SCRATCH/err" ] || fail "a reader gone: status $status, expected 141"
pass "a reader gone with SIGPIPE at its default: status 141"

# --- descriptors ----------------------------------------------------------------------------

# search_with_descriptors N WORDS...: the search with at most N descriptors; sets status and
# err. The limit is set after the redirections, in the shell that then becomes the program,
# with every descriptor it inherited beyond the standard three closed.
search_with_descriptors() {
    local limit=$1
    shift
    bash -c 'for fd in $(ls /proc/$$/fd); do [ "$fd" -gt 2 ] && eval "exec $fd>&-"; done
             limit=$1; shift; ulimit -n "$limit" && exec "$@"' - "$limit" \
        "$BIN" --data-dir "$DATA" --search "$@" </dev/null >"$SCRATCH/out" 2>"$SCRATCH/err"
    status=$?
    err=$(cat "$SCRATCH/err")
}

search_with_descriptors 4 wasps
[ "$status" = 2 ] || fail "four descriptors: status $status, expected 2 ($err)"
grep -qx 'norvalix: qavlin/bctrade/[a-z0-9]*\.lst: Too many open files' <<<"$err" ||
    fail "four descriptors: the reference list is not named with the reason: '$err'"
pass "four descriptors: '$err', status 2"

# Five: the files searched open, but the lists that the ways to their lines are read from
# cannot all be: the ways left untold are said as files that could not be read.
search_with_descriptors 5 cutworm
[ "$status" = 2 ] || fail "five descriptors: status $status, expected 2 ($err)"
grep -q '^norvalix: qavlin/bctrade/bcorgs\.lst: Too many open files$' <<<"$err" ||
    fail "five descriptors: the list the ways are read from is not named: '$err'"
pass "five descriptors: the ways' own list is named, status 2"

# --- long lines, NUL runs, bounded memory ---------------------------------------------------

tree=$SCRATCH/tree
mkdir -p "$tree"
cp -R "$DATA/qavlin" "$tree/"
intro=$tree/qavlin/notes/intro
{ head -c $((64 << 20)) /dev/zero | tr '\0' 'x'; printf ' cutworm at the end of a long line\r\n'; } >"$intro" ||
    fail "cannot write the long line"
# The address space a sanitized build reserves leaves no room for a limit: there only the
# output is checked.
limit=40000
if (ulimit -v "$limit" && "$BIN" --version >/dev/null 2>&1); then limited=yes; else limited=no; fi
run_limited() {
    if [ "$limited" = yes ]; then (ulimit -v "$limit" && "$@"); else "$@"; fi
}
run_limited "$BIN" --data-dir "$tree" --search cutworm >"$SCRATCH/out" 2>"$SCRATCH/err" ||
    fail "the long line: status $?: $(cat "$SCRATCH/err")"
{ printf 'qavlin/notes/intro:1: '; tr -d '\r\n' <"$intro"; printf '\n'; } >"$SCRATCH/expected"
head -n 1 "$SCRATCH/out" | cmp -s - "$SCRATCH/expected" ||
    fail "the line of 64 MB is not printed whole as the line found"
pass "a line of 64 MB found and printed whole (memory limited: $limited)"

rm -f "$intro"
truncate -s 1G "$intro" || fail "cannot make a sparse file"
run_limited "$BIN" --data-dir "$tree" --search cutworm >"$SCRATCH/out" 2>"$SCRATCH/err" ||
    fail "1 GiB of NULs: status $?: $(cat "$SCRATCH/err")"
! grep -q '^qavlin/notes/intro:' "$SCRATCH/out" || fail "1 GiB of NULs: a line found in it"
pass "1 GiB of NULs searched (memory limited: $limited)"

rm -f "$intro"
truncate -s 64G "$intro" || fail "cannot make a sparse file of 64 GiB"
"$BIN" --data-dir "$tree" --search cutworm >/dev/null 2>&1 &
background=$!
sleep 0.5
kill -TERM "$background"
for _ in $(seq 50); do
    kill -0 "$background" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$background" 2>/dev/null && fail "SIGTERM did not end the search of 64 GiB of NULs"
wait "$background"
status=$?
background=
[ "$status" = 143 ] || fail "SIGTERM: status $status, expected 143"
pass "SIGTERM ends the search of 64 GiB of NULs, status 143"
