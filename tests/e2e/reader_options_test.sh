#!/usr/bin/env bash
# The reader options from the command line. The search of the whole work over the shipped
# tree: no terminal (standard input and output are files and pipes here), grep's exit
# statuses, lines as path:line: text each followed by its ways from the main menu, glyphs as
# UTF-8 only in a UTF-8 locale. Then the refusals of --pause and --record.
set -u
[ "$#" -ge 2 ] || { echo "usage: bash $0 PATH_TO_NORVALIX PATH_TO_DATA_DIR" >&2; exit 2; }
bin=$1 data=$2
name=$(basename "$0" .sh)
fail() { printf '%s: FAIL: %s\n' "$name" "$*" >&2; exit 1; }
pass() { printf '%s: ok: %s\n' "$name" "$*"; }
out=$(mktemp) && trap 'rm -f "$out"' EXIT

# status WANTED ARGS...: runs a search with standard input from /dev/null into $out.
status() {
    local wanted=$1
    shift
    LC_ALL=C.UTF-8 "$bin" "$@" </dev/null >"$out" 2>&1
    local got=$?
    [ "$got" = "$wanted" ] || fail "norvalix $* gave status $got, not $wanted: $(head -c 300 "$out")"
}

status 0 --search cutworm --data-dir "$data"
grep -q '^qavlin/ord57/5741:[0-9]*: ' "$out" || fail "no line of qavlin/ord57/5741 found for cutworm"
# Every found line is followed by at least one way, indented; nothing else is printed.
awk '/^qavlin\/[^:]*:[0-9]+: / { found++; if (need) bad = 1; need = 1; next }
     /^    [^ ]/ { need = 0; next }
     { bad = 1 }
     END { exit !(found > 0 && !bad && !need) }' "$out" || fail "output not as path:line: text and ways"
grep -q '^    Insects and their kin > .* > entry 57\.41\.' "$out" ||
    fail "an entry's line does not name its way and entry"
pass "found lines come as path:line: text, each with its ways from the main menu"

status 1 --search no-such-word-anywhere --data-dir "$data"
[ ! -s "$out" ] || fail "nothing found, yet something printed"
status 2 --search --data-dir "$data"
status 2 --search cutworm --data-dir "$data/no-such-directory"
pass "exit status 0 when found, 1 when not, 2 on a usage error"

# Case-insensitive, several words all in one line; on a pipe.
LC_ALL=C.UTF-8 "$bin" --search BLACK Cutworm --data-dir "$data" </dev/null | head -n 1 >"$out"
grep -qi 'black' "$out" && grep -qi 'cutworm' "$out" || fail "two words in any case not found together"
# Code page 437 as UTF-8 in a UTF-8 locale; plain ASCII elsewhere.
LC_ALL=C.UTF-8 "$bin" --search Schiffermüller --data-dir "$data" </dev/null >"$out" ||
    fail "a word with a letter of code page 437 was not found"
grep -q 'Schiffermüller' "$out" || fail "the glyph is not shown as UTF-8"
LC_ALL=C "$bin" --search "Denis & Schiffer" --data-dir "$data" </dev/null >"$out" ||
    fail "nothing found in the C locale"
grep -qF 'Schifferm?ller' "$out" || fail "the letter beyond ASCII is not shown as ? in the C locale"
LC_ALL=C grep -q '[^ -~]' "$out" && fail "bytes beyond ASCII in the C locale"
pass "words in any case, on a pipe; glyphs as UTF-8 in a UTF-8 locale, ASCII in the C locale"

# The other reader options refuse what they cannot take, before anything else.
for bad in "--pause 0" "--pause 60" "--pause 5x" "--pause=" "--pause" "--record" \
           "--record --step"; do
    # shellcheck disable=SC2086
    status 2 --data-dir "$data" $bad
    grep -q -- "${bad%%[ =]*}" "$out" || fail "norvalix $bad: the refusal does not name the option"
done
pass "--pause outside 1 to 59, or without a value, and --record without a file are refused"
