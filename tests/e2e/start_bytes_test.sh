#!/usr/bin/env bash
# The bytes of a start, up to the splash drawn, in a pseudo-terminal of 80 by 25: the program
# enters the alternate screen once, with its own bytes first. Curses' own set-up strings (the
# same enter string, a title push, a scroll region) must go nowhere; they reach the terminal
# when curses flushes its buffer before the start-up discards them.
#
#     bash tests/e2e/start_bytes_test.sh PATH_TO_NORVALIX PATH_TO_DATA_DIR
set -u

NAME=start_bytes_test
if [ "$#" -lt 2 ]; then
    printf 'usage: bash %s PATH_TO_NORVALIX PATH_TO_DATA_DIR\n' "$0" >&2
    exit 2
fi
command -v python3 >/dev/null 2>&1 || { echo "SKIP: python3 is not installed"; exit 77; }
command -v tput >/dev/null 2>&1 || { echo "SKIP: tput is not installed"; exit 77; }

status=0
for term in xterm-256color screen-256color; do
    enter=$(tput -T "$term" smcup) || { echo "SKIP: no terminfo entry for $term"; exit 77; }
    if ! python3 - "$1" "$2" "$term" "$enter" "$(dirname "$0")" <<'EOF'; then status=1; fi
import os, signal, sys

binary, data, term, enter = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4].encode()
sys.path.insert(0, sys.argv[5])
from pty_bytes import read_bytes, start

pid, fd = start(binary, data, term)
got = read_bytes(fd, 10, until=b"D U Z I V")
os.kill(pid, signal.SIGKILL)
os.waitpid(pid, 0)
problems = []
if b"D U Z I V" not in got:
    problems.append("the splash was not drawn within 10 s")
if got.count(enter) != 1:
    problems.append(f"the alternate screen was entered {got.count(enter)} times, not once")
if not got.startswith(enter):
    problems.append("the first bytes are not the program's enter string")
if problems:
    print(f"start_bytes_test: FAIL: {term}: " + "; ".join(problems), file=sys.stderr)
    print(f"  the first bytes: {got[:120]!r}", file=sys.stderr)
    sys.exit(1)
print(f"start_bytes_test: ok: {term}: the alternate screen entered once, by the program's "
      f"own bytes, before the splash ({len(got)} bytes)")
EOF
done
exit "$status"
