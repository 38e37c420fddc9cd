"""A walk of random screens (norvalix_writer_walk) rendered by the pyte terminal emulator: after
every step the emulated screen is the grid the step presented, and the cursor is where the grid
has it when it is seen (hidden otherwise, where the terminal can hide it).

    python3 writer_walk.py WALK TERM LOCALE [SEED [STEPS]]

Prints one line at the end; exits 1 on the first step whose screen differs, with the difference.
"""
import os
import pty
import select
import struct
import sys
import time
import fcntl
import termios

from emulated_terminal import Screen, Stream, can_hide_cursor, fail, shown_outside_utf8

TIMEOUT = 10.0  # seconds of real time a step may take to reach the screen


def read_report(pipe, buffered):
    """The next step's report: (step, (row, column, seen), rows) from the walk's pipe."""
    lines_wanted = 2 + 25
    end = time.monotonic() + TIMEOUT
    while buffered.count(b"\n") < lines_wanted:
        left = end - time.monotonic()
        if left <= 0:
            fail("the walk reported no step in time")
        ready, _, _ = select.select([pipe], [], [], left)
        if ready:
            data = os.read(pipe, 65536)
            if not data:
                fail("the walk ended before its last step")
            buffered += data
    lines = buffered.split(b"\n")
    report, rest = lines[:lines_wanted], b"\n".join(lines[lines_wanted:])
    step = int(report[0].split()[1])
    row, column, seen = (int(x) for x in report[1].split())
    rows = [r.decode("utf-8") for r in report[2:]]
    return step, (row, column, seen == 1), rows, rest


def main():
    if len(sys.argv) < 4:
        fail("usage: writer_walk.py WALK TERM LOCALE [SEED [STEPS]]")
    walk, term, locale = sys.argv[1:4]
    seed = sys.argv[4] if len(sys.argv) > 4 else "1"
    steps = int(sys.argv[5]) if len(sys.argv) > 5 else 300
    utf8 = "UTF-8" in locale.upper() or "UTF8" in locale.upper()
    table = None if utf8 else shown_outside_utf8(term)
    hides = can_hide_cursor(term)
    label = f"{term} {locale} seed {seed}"

    pipe_read, pipe_write = os.pipe()
    os.set_inheritable(pipe_write, True)
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": term, "LC_ALL": locale}
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        args = [walk, seed, str(steps), str(pipe_write)] + ([] if utf8 else ["ascii"])
        os.execve(walk, args, env)
    os.close(pipe_write)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    screen = Screen(80, 25)
    stream = Stream(screen)
    stream.use_utf8 = utf8
    buffered = b""

    def shown():
        return [r.rstrip() for r in screen.display]

    try:
        for _ in range(steps):
            step, (row, column, seen), rows, buffered = read_report(pipe_read, buffered)
            if table:
                rows = ["".join(table.get(ch, ch) for ch in r) for r in rows]
            expected = [r.rstrip() for r in rows]

            def matches():
                if shown() != expected:
                    return False
                if seen and (screen.cursor.y, screen.cursor.x) != (row - 1, column - 1):
                    return False
                return not hides or screen.cursor.hidden == (not seen)

            end = time.monotonic() + TIMEOUT
            while not matches() and time.monotonic() < end:
                ready, _, _ = select.select([fd], [], [], 0.02)
                if ready:
                    stream.feed(os.read(fd, 65536))
            if not matches():
                diff = [f"{i + 1:2}|{e}\n{'':2}|{s}  <-- differs" if e != s else f"{i + 1:2}|{e}"
                        for i, (e, s) in enumerate(zip(expected, shown()))]
                cursor = (f"cursor wanted at {row},{column} {'seen' if seen else 'hidden'}; "
                          f"shown at {screen.cursor.y + 1},{screen.cursor.x + 1} "
                          f"{'hidden' if screen.cursor.hidden else 'seen'}")
                fail(f"{label}: step {step} is not the grid ({cursor}):\n" + "\n".join(diff))
            os.write(fd, b" ")
    finally:
        try:
            os.kill(pid, 9)
        except ProcessLookupError:
            pass
        os.waitpid(pid, 0)
        os.close(fd)
    print(f"ok: {label}: {steps} random screens, scrolls among them, each shown as the grid")


if __name__ == "__main__":
    main()
