# Helpers of the tests that run the program's outputs over a data tree full of escape
# sequences and control bytes, sourced by tests/hostile_outputs_test.sh and by any test of an
# output of its own:
#
#     source tests/tools/hostile_outputs.sh
#     hostile_tree DIR                  # DIR/qavlin: the shipped tree with hostile lines
#     hostile_check_text WHAT FILE      # FILE, text the program wrote, holds no control byte
#     hostile_check_cast WHAT FILE      # FILE, a recording, holds none outside its own codes
#     hostile_check_tree WHAT DIR       # every file under DIR (a written site) is clean text
#
# Each check fails the test (status 1, the offending bytes shown) or prints one line "ok".
# Text is clean when no byte below 32 but the line feed (and a carriage return before it)
# and no character from 127 to 159 (DEL and the C1 controls, raw or as UTF-8) is in it.

# The bytes put in the tree: an operating-system command that retitles a terminal, a clear
# screen, every other C0 control but the line ends and Ctrl-Z, DEL and the C1 controls.
hostile_bytes() {
    printf '\033]0;PWN\007\033[2J\033[31m'
    local byte
    for byte in 1 2 3 4 5 6 7 8 9 11 12 14 15 16 17 18 19 20 21 22 23 24 25 27 28 29 30 31 \
        127 128 133 141 144 155 156 157 159; do
        printf "\\$(printf '%03o' "$byte")"
    done
}

# hostile_tree DIR: a copy of the shipped tree ($HOSTILE_DATA/qavlin) in DIR, where the Notes
# introduction, an ID-number entry and a commercial entry carry a hostile fifth line that a
# search for "black cutworm" finds, and the entry a heading code made of escapes.
hostile_tree() {
    local dir=$1 bytes
    mkdir -p "$dir"
    cp -R "$HOSTILE_DATA/qavlin" "$dir/"
    bytes=$(hostile_bytes)
    local file line
    for file in notes/intro ord57/5741 bctrade/bcorgs1; do
        line="  black cutworm $bytes hostile-end"$'\r'
        awk -v line="$line" 'NR == 5 { print line } { print }' "$dir/qavlin/$file" \
            >"$dir/qavlin/$file.new" && mv "$dir/qavlin/$file.new" "$dir/qavlin/$file"
    done
    # A heading code whose rest is an escape sequence.
    awk -v line="*"$'\033]0;PWN\007\r' '/^\*7\r$/ && !done { print line; done = 1 } { print }' \
        "$dir/qavlin/ord57/5741" >"$dir/qavlin/ord57/5741.new" &&
        mv "$dir/qavlin/ord57/5741.new" "$dir/qavlin/ord57/5741"
}

# The checker: python reads the bytes exactly, whatever the locale. MODE text: every byte;
# MODE cast: the JSON strings of a recording's events decoded, where the program's own codes
# (CSI sequences and a bell alone in its event) are allowed and nothing else.
hostile_scan() {
    python3 - "$@" <<'PYTHON'
import json, re, sys
mode, paths = sys.argv[1], sys.argv[2:]
def bad_in(text):
    found = []
    for i, c in enumerate(text):
        o = ord(c)
        if (o < 32 and c not in "\n") or 127 <= o <= 159:
            if c == "\r" and text[i + 1:i + 2] == "\n":
                continue
            found.append("%d:%#x" % (i, o))
    return found
found = []
for path in paths:
    data = open(path, "rb").read()
    if not data:
        found.append(path + ": empty")
    elif mode == "text":
        text = data.decode("utf-8", errors="surrogateescape")
        # A byte that is no UTF-8 counts as the character of its value: a raw C1 byte shows.
        text = "".join(chr(ord(c) - 0xDC00) if 0xDC80 <= ord(c) <= 0xDCFF else c for c in text)
        found += ["%s: %s" % (path, b) for b in bad_in(text)]
    else:
        lines = data.decode("utf-8").splitlines()
        for number, line in enumerate(lines[1:], 2):
            time, kind, out = json.loads(line)
            if out == "\a":
                continue
            plain = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", out)
            found += ["line %d: %s" % (number, b) for b in bad_in(plain.replace("\r\n", "\n"))]
if found:
    print(" ".join(found[:12]) + (" ..." if len(found) > 12 else ""))
    sys.exit(1)
PYTHON
}

# hostile_check MODE WHAT FILE...: the scan of the files, reported as one check.
hostile_check() {
    local mode=$1 what=$2 found
    shift 2
    [ "$#" -gt 0 ] || { printf 'hostile: FAIL: %s wrote no file\n' "$what" >&2; exit 1; }
    found=$(hostile_scan "$mode" "$@") || {
        printf 'hostile: FAIL: %s lets control bytes through: %s\n' "$what" "$found" >&2
        exit 1
    }
    printf 'hostile: ok: %s: no control byte of the data\n' "$what"
}
hostile_check_text() { hostile_check text "$1" "$2"; }
hostile_check_cast() { hostile_check cast "$1" "$2"; }
hostile_check_tree() {
    local files=()
    mapfile -d '' files < <(find "$2" -type f -print0)
    hostile_check text "$1" "${files[@]}"
}
