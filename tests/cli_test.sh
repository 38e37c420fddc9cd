#!/usr/bin/env bash
# The command line, before any terminal is taken: --help, --version and -V and their failed
# writes, the refusals of command lines, the choice of the data directory and the refusal to
# start without a data tree, --check's default directory, and the README's examples run from
# the checkout's root.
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
BUILT=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
DATA=$(cd "$2" && pwd) || exit 2
[ -d "$DATA/qavlin" ] || { echo "$NAME: no qavlin/ in $2" >&2; exit 2; }

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/norvalix-cli.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT
# The program as built looks in its checkout's data/ too; a copy away from any checkout
# shows the other places alone.
mkdir -p "$SCRATCH/bin"
BIN=$SCRATCH/bin/norvalix
cp "$BUILT" "$BIN"
EMPTY=$SCRATCH/empty               # no qavlin/ at all
BARE=$SCRATCH/bare                 # a qavlin/ without a single file
mkdir -p "$EMPTY" "$BARE/qavlin"
INSTALLED=$("$BIN" --help | awk 'found { sub(/\.$/, ""); print; exit } /installed data directory,$/ { found = 1 }')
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

for args in --help --version; do
    (cd "$EMPTY" && "$BIN" $args </dev/null >/dev/full 2>"$SCRATCH/err")
    STATUS=$? ERR=$(cat "$SCRATCH/err")
    [ "$STATUS" = 1 ] && [ "$ERR" = "norvalix: cannot write standard output: No space left on device" ] ||
        fail "$args >/dev/full: status $STATUS, said: $ERR"
    pass "$args >/dev/full says so and exits 1"
done

# --- command lines refused: status 2, the reason, and where to look ----------------------

# arguments | the reason given (the whole first line after "norvalix: ")
refusals=(
    "--data-dir ''|--data-dir needs a value, not an empty one"
    "--pause --data-dir $DATA|--pause needs a value"
    "--pause 5 --step|--pause and --step cannot be given together"
    "--check --search x|--check and --search cannot be given together"
    "--search x --record F|--record does not apply to --search"
    "--search x --printer P --pause 5|--printer does not apply to --search"
    "--check --pause 5|--pause does not apply to --check"
    "--check data extra|stray word 'extra' after --check data"
    "--bogus|unknown option '--bogus'"
)
for entry in "${refusals[@]}"; do
    IFS='|' read -r args reason <<<"$entry"
    eval "set -- $args"
    run "$DATA" "$@"
    expected="norvalix: $reason"$'\n'"Try 'norvalix --help'."
    [ "$STATUS" = 2 ] && [ "$ERR" = "$expected" ] && [ -z "$OUT" ] ||
        fail "$args: status $STATUS, said: $ERR"
    pass "$args: refused with status 2: $reason"
done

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
        wide=$(printf '%s\n' "$ERR" | awk 'length($0) > 80')
        [ -z "$wide" ] || fail "$what: a line on standard error passes 80 columns: $wide"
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

# --- a build in a checkout reads the checkout's data/ -------------------------------------

mkdir -p "$SCRATCH/checkout/build"
cp "$BUILT" "$SCRATCH/checkout/build/norvalix"
ln -s "$DATA" "$SCRATCH/checkout/data"
(cd "$EMPTY" && "$SCRATCH/checkout/build/norvalix" --check >"$SCRATCH/out" 2>"$SCRATCH/err")
STATUS=$? OUT=$(cat "$SCRATCH/out")
[ "$STATUS" = "$explicit_status" ] && [ "$OUT" = "$explicit" ] ||
    fail "--check away from a tree does not read the checkout's data/ (status $STATUS): $(cat "$SCRATCH/err")"
pass "a build of a checkout, away from a tree, reads the checkout's data/"

# --- the README's examples, run from the checkout's root as written ------------------------

# Each line of a code block of the README that runs build/norvalix (after a "$ " prompt or
# not) is run from the root of the checkout, by the program under test in the place of
# build/norvalix; the lines shown after a "$ " command must be among the lines it writes.
ROOT=$(dirname "$DATA")
README=$ROOT/README.md
examples=0
if [ -f "$README" ]; then
    while IFS= read -r -d '' example; do
        command=${example%%$'\n'*}
        shown=${example#"$command"}
        shown=${shown#$'\n'}
        words=${command#build/norvalix }
        eval "set -- $words"
        (cd "$ROOT" && "$BUILT" "$@" </dev/null >"$SCRATCH/out" 2>"$SCRATCH/err")
        STATUS=$?
        [ "$STATUS" = 0 ] || fail "README example '$command': status $STATUS: $(cat "$SCRATCH/err")"
        while IFS= read -r line; do
            [ -n "$line" ] || continue
            grep -qxF -- "$line" "$SCRATCH/out" ||
                fail "README example '$command' does not write: $line"
        done <<<"$shown"
        examples=$((examples + 1))
        pass "README example: $command"
    done < <(awk '
        /^ *```/ {
            inside = !inside; indent = match($0, /[^ ]/) - 1
            if (example != "") printf "%s%c", example, 0
            example = ""; next
        }
        !inside { next }
        { line = substr($0, indent + 1) }
        line ~ /^(\$ )?build\/norvalix / {
            if (example != "") printf "%s%c", example, 0
            prompt = line ~ /^\$ /; sub(/^\$ /, "", line); sub(/ +#.*$/, "", line)
            example = line; next
        }
        prompt && example != "" { example = example "\n" line; next }
        { if (example != "") printf "%s%c", example, 0; example = "" }
    ' "$README")
    [ "$examples" -gt 0 ] || fail "the README shows no example that runs build/norvalix"
fi

# --- the manual page carries the date of the release it describes ---------------------------

if [ -f "$ROOT/doc/norvalix.1" ] && [ -f "$ROOT/packaging/changelog" ]; then
    released=$(sed -n 's/^ -- .*>  \(.*\)$/\1/p' "$ROOT/packaging/changelog" | head -n 1)
    released=$(date -u -d "$released" +%Y-%m-%d) || fail "the changelog's date cannot be read"
    dated=$(sed -n 's/^\.TH [^ ]* [^ ]* "\([^"]*\)".*/\1/p' "$ROOT/doc/norvalix.1")
    [ "$dated" = "$released" ] ||
        fail "the manual page is dated '$dated', the release of the changelog $released"
    pass "the manual page is dated as the release, $released"
fi

# --- --record writes over no data, and a full disk leaves whole lines ------------------------

# The line mode needs no terminal: a run that may record starts and ends at once (its input
# is empty), one that may not is refused before it starts. The tree is a copy, so that a
# recording that went wrong would spoil nothing.
TREE=$SCRATCH/tree
mkdir -p "$TREE"
cp -R "$DATA/qavlin" "$TREE/"
intro=$TREE/qavlin/notes/intro
intro_sum=$(cksum <"$intro")
printf 'keep me\n' >"$SCRATCH/kept.cast"
ln -s "$SCRATCH/kept.cast" "$SCRATCH/link.cast"
ln -s "$intro" "$SCRATCH/intro-link"
mkfifo "$SCRATCH/fifo"
# run directory | --record's file and options | the reason given, or "" where it may record
records=(
    "$TREE|qavlin/notes/intro|inside the data tree"
    "$TREE|qavlin/notes/intro --overwrite|inside the data tree"
    "$SCRATCH|intro-link --overwrite|inside the data tree"
    "$SCRATCH|kept.cast|it exists already (--overwrite replaces it)"
    "$SCRATCH|link.cast --overwrite|symbolic link to an existing file"
    "$SCRATCH|fifo|no one reads the FIFO"
    "$SCRATCH|new.cast|"
)
for entry in "${records[@]}"; do
    IFS='|' read -r dir args reason <<<"$entry"
    # shellcheck disable=SC2086
    (cd "$dir" && timeout 20 "$BUILT" --lines --data-dir "$TREE" --record $args \
        </dev/null >/dev/null 2>"$SCRATCH/err")
    STATUS=$? ERR=$(tr '\n' ' ' <"$SCRATCH/err") file=${args%% *}
    if [ -n "$reason" ]; then
        [ "$STATUS" = 2 ] || fail "--record $args: status $STATUS, expected 2: $ERR"
        case $ERR in
            *"cannot record into '$file': "*"$reason"*) ;;
            *) fail "--record $args: expected '$reason', got: $ERR" ;;
        esac
        pass "--record $args is refused: $reason"
    else
        [ "$STATUS" = 130 ] || fail "--record $args: status $STATUS: $ERR"
        head -c 13 "$dir/$file" | grep -q '^{"version": 2' ||
            fail "--record $args wrote no recording"
        pass "--record $args records"
    fi
done
[ "$(cksum <"$intro")" = "$intro_sum" ] || fail "a recording wrote over a file of the data tree"
[ "$(cat "$SCRATCH/kept.cast")" = "keep me" ] || fail "a recording wrote over an existing file"
pass "no file of the data tree nor any existing file was written over"

# A disk that fills within the recording's second kilobyte: the fault shim shortens the
# writes so that 1500 bytes reach the file, and fails the next with ENOSPC.
shim=$(dirname "$BUILT")/libnorvalix_fault_shim.so
if [ -f "$shim" ]; then
    preload=$(ldd "$BUILT" 2>/dev/null | awk '/libasan/ { print $3; exit }')
    preload="${preload:+$preload }$shim"
    (cd "$SCRATCH" && printf '\n7\n' |
        env LD_PRELOAD="$preload" NORVALIX_FAULT_PATH=full.cast NORVALIX_FAULT_CALL=write \
            NORVALIX_FAULT_ERRNO=ENOSPC NORVALIX_FAULT_AFTER_BYTES=1500 \
            timeout 60 "$BUILT" --lines --data-dir "$TREE" --record full.cast \
            >/dev/null 2>"$SCRATCH/err")
    STATUS=$? ERR=$(tr '\n' ' ' <"$SCRATCH/err")
    [ "$STATUS" = 1 ] || fail "a recording cut by a full disk: status $STATUS: $ERR"
    case $ERR in
        *"the recording 'full.cast' stopped early: No space left on device"*) ;;
        *) fail "a recording cut by a full disk is not reported: $ERR" ;;
    esac
    size=$(wc -c <"$SCRATCH/full.cast")
    [ "$size" -le 1500 ] && [ "$(tail -c 1 "$SCRATCH/full.cast" | od -An -c | tr -d ' ')" = '\n' ] ||
        fail "the recording cut by a full disk does not end with a whole line ($size bytes)"
    if command -v python3 >/dev/null; then
        python3 -c 'import json, sys
for number, line in enumerate(open(sys.argv[1], encoding="utf-8"), 1):
    json.loads(line)' "$SCRATCH/full.cast" ||
            fail "a line of the recording cut by a full disk is no JSON value"
    fi
    pass "a full disk leaves a recording of whole JSON lines, says so and ends with 1"
fi

# --- --show: what is not there, and a malformed WHAT, end before the terminal is taken ------

# Each form: the status, what standard error begins with, and the arguments.
for form in "1|norvalix: no entry 57.41.999 in qavlin/ord57/5741|--show 57.41.999" \
            "1|norvalix: no organism entry 999 in qavlin/bctrade/bcorgs1|--show organism 999" \
            "1|norvalix: no section 999 in qavlin/eipl/eipl9|--show qavlin/eipl/eipl9#999" \
            "1|norvalix: no screen shows qavlin/nothing|--show qavlin/nothing" \
            "2|norvalix: '57.41' is no ID number|--show 57.41" \
            "2|norvalix: --show supplier takes an entry number|--show supplier x" \
            "2|norvalix: standard input is not a terminal|--show 57.41.008"; do
    IFS='|' read -r status begins args <<<"$form"
    # shellcheck disable=SC2086
    run "$EMPTY" --data-dir "$DATA" $args
    [ "$STATUS" = "$status" ] || fail "$args: status $STATUS, not $status: $ERR"
    case $ERR in
        "$begins"*) ;;
        *) fail "$args: expected '$begins...', got: $ERR" ;;
    esac
    [ "$status" = 1 ] && [ "$(printf '%s\n' "$ERR" | wc -l)" != 1 ] && fail "$args: not one line: $ERR"
    pass "$args: $status, $ERR"
done
