#!/usr/bin/env bash
# The command line, before any terminal is taken: --help, --version and -V, the choice of the
# data directory and the refusal to start without a data tree, --check's default directory.
#
#     bash tests/cli_test.sh PATH_TO_NORVALIX PATH_TO_DATA_DIR
#
# Standard input is never a terminal here, so a run that gets past its checks of the command
# line and the data tree stops at the terminal check; which of the refusals it meets tells how
# far it got.
set -u

NAME=cli_test
fail() { printf '%s: FAIL: %s\n' "$NAME" "$*" >&2; exit 1; }
pass() { printf '%s: ok: %s\n' "$NAME" "$*"; }

[ "$#" -ge 2 ] || { printf 'usage: bash %s PATH_TO_NORVALIX PATH_TO_DATA_DIR\n' "$0" >&2; exit 2; }
BIN=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
DATA=$(cd "$2" && pwd) || exit 2
[ -d "$DATA/qavlin" ] || { echo "$NAME: no qavlin/ in $2" >&2; exit 2; }

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/norvalix-cli.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT
EMPTY=$SCRATCH/empty               # no qavlin/ at all
BARE=$SCRATCH/bare                 # a qavlin/ without a single file
mkdir -p "$EMPTY" "$BARE/qavlin"
INSTALLED=$("$BIN" --help | sed -n 's/.*installed data directory, \(.*\)\.$/\1/p')
[ -n "$INSTALLED" ] || fail "--help names no installed data directory"
[ -d "$INSTALLED/qavlin" ] && INSTALLED_TREE=yes || INSTALLED_TREE=no

# run DIR ARG...: runs the program in DIR; sets STATUS, OUT and ERR.
run() {
    local dir=$1
    shift
    (cd "$dir" && "$BIN" "$@" </dev/null >"$SCRATCH/out" 2>"$SCRATCH/err")
    STATUS=$?
    OUT=$(cat "$SCRATCH/out")
    ERR=$(cat "$SCRATCH/err")
}

# --- --help, --version, -V -------------------------------------------------------------

run "$EMPTY" --help
[ "$STATUS" = 0 ] || fail "--help exited with $STATUS"
wide=$(printf '%s\n' "$OUT" | awk 'length($0) > 80 { print NR ": " $0 }')
[ -z "$wide" ] || fail "--help has lines over 80 columns: $wide"
pass "--help exits 0 and fits 80 columns"

run "$EMPTY" --version
[ "$STATUS" = 0 ] || fail "--version exited with $STATUS"
version=$OUT
[[ $(head -n 1 <<<"$version") =~ ^norvalix\ [0-9]+\.[0-9]+\.[0-9]+$ ]] ||
    fail "--version does not begin with 'norvalix X.Y.Z': $version"
grep -q 'MIT License' <<<"$version" || fail "--version names no licence: $version"
run "$EMPTY" -V
[ "$STATUS" = 0 ] && [ "$OUT" = "$version" ] || fail "-V differs from --version: $OUT"
pass "--version and -V print the version and the MIT licence line"

# --- the data tree is found, or the program says so ----------------------------------------

no_tree="no data tree qavlin/"
# name | directory | arguments | the directory that the no-tree refusal names, or "" where a
# tree is found (the run then goes on to the terminal check, which refuses in its own words)
cases=(
    "no tree here|$EMPTY||$EMPTY"
    "a --data-dir without a tree|$DATA|--data-dir $EMPTY|$EMPTY"
    "a --data-dir that does not exist|$DATA|--data-dir $EMPTY/none|$EMPTY/none"
    "--check with no tree here|$EMPTY|--check|$EMPTY"
    "--check with a --data-dir without a tree|$DATA|--data-dir $EMPTY --check|$EMPTY"
    "a tree here|$DATA||"
    "a tree by --data-dir|$EMPTY|--data-dir $DATA|"
    "a tree whose files are all missing|$BARE||"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r what dir args names <<<"$entry"
    # shellcheck disable=SC2086
    run "$dir" $args
    [ "$STATUS" = 2 ] || fail "$what: exit status $STATUS, expected 2 ($ERR)"
    [ -z "$OUT" ] || fail "$what: wrote to standard output: $OUT"
    if [ -z "$names" ]; then
        case $ERR in
            *"$no_tree"*) fail "$what: refused for want of a tree: $ERR" ;;
        esac
    else
        [ "$(printf '%s\n' "$ERR" | wc -l)" = 1 ] ||
            fail "$what: not one line on standard error: $ERR"
        case $ERR in
            "norvalix: $no_tree"*"'$names'"*) ;;
            *) fail "$what: expected '$no_tree' naming '$names', got: $ERR" ;;
        esac
    fi
    pass "$what: $ERR"
done

# Away from every tree, the refusal names the installed directory too (unless one is there).
if [ "$INSTALLED_TREE" = no ]; then
    run "$EMPTY"
    case $ERR in
        *"'$INSTALLED'"*) pass "the refusal names the installed directory $INSTALLED" ;;
        *) fail "the refusal does not name the installed directory $INSTALLED: $ERR" ;;
    esac
fi

# --- --check reads the data directory chosen as the program does ---------------------------

run "$EMPTY" --check "$DATA"
explicit_status=$STATUS explicit=$OUT
[ "$explicit_status" = 0 ] || [ "$explicit_status" = 1 ] ||
    fail "--check DIR exited with $explicit_status: $ERR"
[ -n "$explicit" ] || fail "--check DIR printed nothing"
for form in "here|$DATA|--check" "by --data-dir|$EMPTY|--data-dir $DATA --check"; do
    IFS='|' read -r what dir args <<<"$form"
    # shellcheck disable=SC2086
    run "$dir" $args
    [ "$STATUS" = "$explicit_status" ] && [ "$OUT" = "$explicit" ] ||
        fail "--check with the tree $what differs from --check DIR (status $STATUS): $OUT $ERR"
    pass "--check with the tree $what reads it as --check DIR does"
done
