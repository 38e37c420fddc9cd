#!/usr/bin/env bash
# Every output of the program over a data tree full of escape sequences and control bytes: the
# screens (as the headless run works them out, and as the line mode writes them), --search in
# a UTF-8 locale and in plain ASCII, --check's report, a recording, --show's displays of an
# entry and a file, and the web edition. Not one control byte of
# the data may come out raw. An output added to the program gets its line below, with the
# checks of tests/tools/hostile_outputs.sh.
#
#     bash tests/hostile_outputs_test.sh PATH_TO_NORVALIX PATH_TO_DATA_DIR
set -u

[ "$#" -ge 2 ] || { printf 'usage: bash %s PATH_TO_NORVALIX PATH_TO_DATA_DIR\n' "$0" >&2; exit 2; }
BIN=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HOSTILE_DATA=$(cd "$2" && pwd) || exit 2
command -v python3 >/dev/null 2>&1 || { echo "SKIP: python3 is not installed"; exit 77; }
source "$(dirname "$0")/tools/hostile_outputs.sh"

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/norvalix-hostile.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT
TREE=$SCRATCH/tree
hostile_tree "$TREE"
grep -q $'\033]0;PWN' "$TREE/qavlin/notes/intro" || { echo "hostile: FAIL: no hostile tree" >&2; exit 1; }

# output WHAT ARG...: runs the program in the hostile tree with ARG... (standard input from
# $INPUT, /dev/null unless set) and checks what it writes on both of its outputs.
output() {
    local what=$1
    shift
    (cd "$TREE" && "$@" <"${INPUT:-/dev/null}" >"$SCRATCH/out" 2>"$SCRATCH/err")
    hostile_check_text "$what" "$SCRATCH/out"
    [ -s "$SCRATCH/err" ] && hostile_check_text "$what, on standard error" "$SCRATCH/err"
    # The hostile lines themselves were shown, not left out.
    if [ -n "${SHOWN:-}" ] && ! grep -q "$SHOWN" "$SCRATCH/out"; then
        echo "hostile: FAIL: $what did not show the hostile lines ('$SHOWN')" >&2
        exit 1
    fi
    return 0
}

for locale in C.UTF-8 C; do
    LC_ALL=$locale output "--search ($locale)" "$BIN" --search black cutworm
    grep -q "black cutworm" "$SCRATCH/out" ||
        { echo "hostile: FAIL: --search did not find the hostile lines" >&2; exit 1; }
done
output "--check" "$BIN" --check
grep -q "ord57/5741" "$SCRATCH/out" ||
    { echo "hostile: FAIL: --check did not report the heading code of escapes" >&2; exit 1; }

# The screens of the Notes introduction, with its hostile line on the first page.
headless=$(dirname "$BIN")/norvalix_headless_screen
if [ -x "$headless" ]; then
    SHOWN=hostile-end output "the screens (headless)" "$headless" "$TREE" $'\r' $'6\r' $'2\r'
fi
printf '\n6\n2\n' >"$SCRATCH/walk"
INPUT=$SCRATCH/walk SHOWN=hostile-end LC_ALL=C.UTF-8 output "the screens (--lines)" \
    "$BIN" --lines
INPUT=$SCRATCH/walk LC_ALL=C.UTF-8 output "--record (--lines)" \
    "$BIN" --lines --record "$SCRATCH/walk.cast"
hostile_check_cast "--record's recording" "$SCRATCH/walk.cast"
for what in 57.41.000 qavlin/notes/intro; do
    SHOWN=hostile-end LC_ALL=C.UTF-8 output "--show $what (--lines)" \
        "$BIN" --show "$what" --lines
done
(cd "$TREE" && "$BIN" --html "$SCRATCH/site" >"$SCRATCH/out" 2>&1) ||
    { echo "hostile: FAIL: --html failed: $(cat "$SCRATCH/out")" >&2; exit 1; }
hostile_check_tree "--html's site" "$SCRATCH/site"
