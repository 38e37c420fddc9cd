#!/usr/bin/env bash
# A stop (SIGTSTP) that comes while a frame is being written: the terminal is handed back only
# between frames. The terminal here stops reading while the splash is drawn again for a run of
# resizes, so that a write blocks in the middle of a frame; then the stop is sent and everything
# is read. Between the hand-back (leaving the alternate screen) and the taking over again,
# nothing may come: the rest of a frame there is drawn over the shell's screen and stays on it.
# (The process group of a pseudo-terminal's first process is orphaned, so the stop itself is
# dropped by the kernel; the hand-back and the taking over happen all the same.)
#
#     bash tests/e2e/stop_bytes_test.sh PATH_TO_NORVALIX PATH_TO_DATA_DIR
set -u

if [ "$#" -lt 2 ]; then
    printf 'usage: bash %s PATH_TO_NORVALIX PATH_TO_DATA_DIR\n' "$0" >&2
    exit 2
fi
command -v python3 >/dev/null 2>&1 || { echo "SKIP: python3 is not installed"; exit 77; }
command -v tput >/dev/null 2>&1 || { echo "SKIP: tput is not installed"; exit 77; }
term=xterm-256color
enter=$(tput -T "$term" smcup) || { echo "SKIP: no terminfo entry for $term"; exit 77; }
leave=$(tput -T "$term" rmcup)

exec python3 - "$1" "$2" "$term" "$enter" "$leave" "$(dirname "$0")" <<'EOF'
import os, signal, sys, time

binary, data, term = sys.argv[1:4]
enter, leave = sys.argv[4].encode(), sys.argv[5].encode()
sys.path.insert(0, sys.argv[6])
from pty_bytes import read_bytes, resize, start

pid, fd = start(binary, data, term)


def fail(why):
    print(f"stop_bytes_test: FAIL: {why}", file=sys.stderr)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    sys.exit(1)


got = read_bytes(fd, 10, until=b"D U Z I V")
if b"D U Z I V" not in got:
    fail("the splash was not drawn within 10 s")
# Unread, the splash drawn whole again for each size fills the terminal's buffer until a
# write blocks.
for i in range(40):
    resize(fd, 25, 80 + i % 2)
    time.sleep(0.01)
time.sleep(0.3)
os.kill(pid, signal.SIGTSTP)
time.sleep(0.1)
got = read_bytes(fd, 3)
os.kill(pid, signal.SIGKILL)
os.waitpid(pid, 0)
at = got.find(leave)
if at < 0:
    fail(f"the stop did not hand the terminal back ({len(got)} bytes read after it)")
after = got[at + len(leave):]
back = after.find(enter)
if back < 0:
    fail("the terminal was not taken over again after the stop")
if back != 0:
    fail(f"{back} bytes came between the hand-back and the taking over: {after[:back][:80]!r}")
print(f"stop_bytes_test: ok: a stop during a blocked frame: handed back between frames, taken "
      f"over again at once ({len(got)} bytes)")
EOF
