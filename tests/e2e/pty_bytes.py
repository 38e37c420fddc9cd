"""The program in a pseudo-terminal, and the bytes it writes there, for the tests that look at
the bytes themselves rather than at the screen they make."""
import fcntl
import os
import pty
import select
import struct
import termios
import time


def start(binary, data, term, rows=25, columns=80):
    """The program started on a new pseudo-terminal of `rows` by `columns`: (pid, fd)."""
    pid, fd = pty.fork()
    if pid == 0:
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": term,
               "LC_ALL": "C.UTF-8", "HOME": os.environ.get("HOME", "/")}
        os.execve(binary, [binary, "--data-dir", data], env)
    resize(fd, rows, columns)
    return pid, fd


def resize(fd, rows, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


def read_bytes(fd, seconds, got=b"", until=None):
    """`got` and what the program writes within `seconds`, or until `until` is among it."""
    end = time.monotonic() + seconds
    while time.monotonic() < end and (until is None or until not in got):
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            got += chunk
    return got
