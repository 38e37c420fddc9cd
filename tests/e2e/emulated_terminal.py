"""Runs the real binary in a pseudo-terminal and renders what it writes with the pyte terminal
emulator, so that a test sees the screen a person would see in a terminal of the given type.

    python3 emulated_terminal.py BIN DATA_DIR HEADLESS TERM LOCALE [FAKETIME_LIBRARY]

Walks the main menu, the Notes menu and one of its files, a section menu and a tour, and at
each wait compares the emulated screen with the grid that the headless backend computes for
the same keys (norvalix_headless_screen). In a locale that is not UTF-8 the expected grid is
first turned into the glyphs the terminal can show there. Then Ctrl-Break during the splash:
"*Break*" at row 13, column 1, and the cursor hidden while a key is awaited.
Prints one line per check; exits 1 on the first mismatch, with the difference.
"""
import os
import pty
import select
import struct
import subprocess
import sys
import time
import fcntl
import termios

import pyte

TIMEOUT = 20.0  # seconds of real time any wait may take


class Screen(pyte.Screen):
    """A screen that also knows REP (CSI n b: repeat the last character), which curses uses
    where the terminal's description offers it."""

    last_drawn = ""

    def draw(self, data):
        super().draw(data)
        if data:
            self.last_drawn = data[-1]

    def repeat_last(self, *params, **_):
        count = params[0] if params else 1
        if self.last_drawn:
            super().draw(self.last_drawn * max(count, 1))


class Stream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, b="repeat_last")


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def rows_of(text):
    rows = [r.rstrip() for r in text.split("\n")]
    rows = (rows + [""] * 25)[:25]
    return rows


class Run:
    def __init__(self, binary, data_dir, term, locale, faketime, speed="x10"):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.environ.get("HOME", "/"),
               "TERM": term, "LC_ALL": locale}
        if faketime:
            env["LD_PRELOAD"] = faketime
            env["FAKETIME"] = "+0 " + speed
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.execve(binary, [binary, "--data-dir", data_dir], env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.screen = Screen(80, 25)
        self.stream = Stream(self.screen)
        # Outside UTF-8 the program writes ASCII and switches to the line-drawing set: the
        # emulator must honour those switches, which UTF-8 mode ignores.
        self.stream.use_utf8 = "UTF-8" in locale.upper() or "UTF8" in locale.upper()
        self.status = None

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.fd], [], [], min(left, 0.02))
            if ready:
                try:
                    data = os.read(self.fd, 65536)
                except OSError:
                    data = b""
                if not data:
                    self.reap()
                    return
                self.stream.feed(data)

    def reap(self):
        if self.status is None:
            _, status = os.waitpid(self.pid, 0)
            self.status = os.waitstatus_to_exitcode(status)

    def rows(self):
        return [r.rstrip() for r in self.screen.display]

    def type(self, text):
        os.write(self.fd, text.encode("latin-1"))

    def wait_for(self, expected, what):
        end = time.monotonic() + TIMEOUT
        while time.monotonic() < end:
            if self.rows() == expected:
                return
            self.pump(0.05)
        shown = self.rows()
        lines = [f"{i + 1:2}|{e}\n{'':2}|{s}  <-- differs" if e != s else f"{i + 1:2}|{e}"
                 for i, (e, s) in enumerate(zip(expected, shown))]
        fail(f"the screen never became {what}:\n" + "\n".join(lines))

    def close(self):
        try:
            os.kill(self.pid, 9)
        except ProcessLookupError:
            pass
        self.reap()
        os.close(self.fd)


def line_drawing_names(term):
    """The names of the line-drawing characters the terminal's description lists (acsc)."""
    out = subprocess.run(["infocmp", "-1", term], capture_output=True, text=True).stdout
    for line in out.splitlines():
        line = line.strip()
        if line.startswith("acsc="):
            pairs = line[5:].rstrip(",").replace("\\,", ",")
            return set(pairs[0::2])
    return set()


def can_hide_cursor(term):
    return subprocess.run(["tput", "-T", term, "civis"], capture_output=True).returncode == 0


def shown_outside_utf8(term):
    """What each glyph of the screens looks like where the locale is not UTF-8: single lines
    and shades from the terminal's line-drawing set (as the emulator draws it), double lines
    in ASCII so that they stay apart from single ones, shades the set lacks in ASCII too."""
    names = line_drawing_names(term)
    table = {"═": "=", "║": "H", "╔": "#", "╗": "#", "╚": "#", "╝": "#"}
    drawn = {"▒": "a", "░": "h", "▓": "0", "█": "0"}
    ascii_shade = {"▒": ":", "░": ".", "▓": "%", "█": "#"}
    dec = pyte.charsets.VT100_MAP  # the line-drawing set as the emulator draws it
    for glyph, name in drawn.items():
        table[glyph] = dec[ord(name)] if name in names else ascii_shade[glyph]
    return table


def expected_screen(headless, data_dir, keys, table):
    done = subprocess.run([headless, data_dir, *keys], capture_output=True)
    if done.returncode != 0:
        fail(f"the headless run for {keys!r} ended with {done.returncode}: {done.stderr!r}")
    text = done.stdout.decode("utf-8")
    if table:
        text = "".join(table.get(ch, ch) for ch in text)
    return rows_of(text)


def main():
    if len(sys.argv) < 6:
        fail("usage: emulated_terminal.py BIN DATA_DIR HEADLESS TERM LOCALE [FAKETIME]")
    binary, data_dir, headless, term, locale = sys.argv[1:6]
    faketime = sys.argv[6] if len(sys.argv) > 6 else ""
    utf8 = "UTF-8" in locale.upper() or "UTF8" in locale.upper()
    table = None if utf8 else shown_outside_utf8(term)
    label = f"{term} {locale}"

    # Main menu, Notes and its second file, back, a section menu, and the automated tour of
    # its index of scientific names.
    walk = [("\r", "the main menu"), ("6\r", "the Notes menu"), ("2\r", "a Notes file"),
            ("0\r", "the Notes menu again"), ("6\r", "the main menu again"),
            ("1\r", "the insects menu"), ("3\r", "the end of a tour")]
    run = Run(binary, data_dir, term, locale, faketime)
    try:
        typed = []
        run.wait_for(expected_screen(headless, data_dir, typed, table), "the intro screen")
        if run.screen.cursor.hidden:
            fail(f"{label}: the cursor is hidden while the intro prompt waits for a line")
        print(f"ok: {label}: the intro screen as the grid, the cursor shown at its prompt")
        for keys, what in walk:
            run.type(keys)
            typed.append(keys)
            run.wait_for(expected_screen(headless, data_dir, typed, table), what)
            print(f"ok: {label}: {what} as the grid")
    finally:
        run.close()

    # Ctrl-Break during the splash: the banner's print ended its line. The clock runs only
    # twice as fast here, so that the key surely comes while the splash is shown.
    run = Run(binary, data_dir, term, locale, faketime, speed="x2")
    try:
        end = time.monotonic() + TIMEOUT
        while "V O S T R A M" not in run.rows()[9] and time.monotonic() < end:
            run.pump(0.01)
        run.type("\x1c")
        end = time.monotonic() + TIMEOUT
        while not run.rows()[13].startswith("Hit any key") and time.monotonic() < end:
            run.pump(0.02)
        rows = run.rows()
        if not rows[12].startswith("*Break*") or not rows[13].startswith(
                "Hit any key to return to system"):
            fail(f"{label}: after a break in the splash rows 13 and 14 are:\n{rows[12]}\n{rows[13]}")
        if "D U Z I V" not in rows[11] or "*Break*" in rows[11]:
            fail(f"{label}: row 12 should keep the banner alone: {rows[11]}")
        # (A terminal without the capability to hide it, such as vt100, always shows it.)
        if can_hide_cursor(term) and not run.screen.cursor.hidden:
            fail(f"{label}: the cursor is shown while the break waits for a key")
        print(f"ok: {label}: a break in the splash prints at row 13, column 1, the cursor hidden")
        run.type(" ")
        run.pump(1.0)
        run.reap()
        if run.status != 130:
            fail(f"{label}: the break ended with status {run.status}, not 130")
    finally:
        run.close()


if __name__ == "__main__":
    main()
