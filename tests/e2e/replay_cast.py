#!/usr/bin/env python3
"""Replays an asciicast version 2 recording through a terminal emulator (pyte) and prints the
emulated screen: 25 rows, trailing blanks removed. Fails (status 1, a reason on standard error)
when the file is not a well-formed recording of an 80 by 25 terminal: a header line, then one
output event a line, in time order, with nothing of the environment beyond TERM and SHELL."""
import json
import sys

import pyte


def fail(why):
    print("replay_cast: " + why, file=sys.stderr)
    sys.exit(1)


def main():
    with open(sys.argv[1], encoding="utf-8") as recording:
        lines = recording.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    else:
        fail("the last line has no line end")
    if not lines:
        fail("no header")
    header = json.loads(lines[0])
    if header.get("version") != 2 or header.get("width") != 80 or header.get("height") != 25:
        fail("not the header of an 80 by 25 recording: " + lines[0])
    if not isinstance(header.get("timestamp"), int):
        fail("no timestamp")
    if sorted(header.get("env", {})) != ["SHELL", "TERM"]:
        fail("the environment holds more or less than TERM and SHELL: " + lines[0])
    screen = pyte.Screen(80, 25)
    stream = pyte.Stream(screen)
    last = 0.0
    for number, line in enumerate(lines[1:], start=2):
        event = json.loads(line)
        if (not isinstance(event, list) or len(event) != 3 or event[1] != "o"
                or not isinstance(event[2], str)):
            fail("line %d is no output event: %s" % (number, line))
        if event[0] < last:
            fail("line %d goes back in time" % number)
        last = event[0]
        stream.feed(event[2])
    for row in screen.display:
        print(row.rstrip())


main()
