#!/usr/bin/env bash
# The set-up check (tools/setup.sh) against stand-ins for dpkg-query, id and apt-get: which
# packages each command wants, the one install line it stops with when not root, the install
# it runs as root; and the README's install line, which must list the same packages.
#
#     bash tests/setup_test.sh SOURCE_DIR
set -u

NAME=setup_test
fail() { printf '%s: FAIL: %s\n' "$NAME" "$*" >&2; exit 1; }
pass() { printf '%s: ok: %s\n' "$NAME" "$*"; }

[ "$#" -ge 1 ] || { printf 'usage: bash %s SOURCE_DIR\n' "$0" >&2; exit 2; }
SOURCE=$(cd "$1" && pwd) || exit 2
SETUP=$SOURCE/tools/setup.sh
LIST=$SOURCE/tools/packages.txt

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/norvalix-setup.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT
STUBS=$SCRATCH/bin
mkdir -p "$STUBS"
# dpkg-query -W -f=... PACKAGE: installed unless PACKAGE is in $STUB_MISSING.
cat >"$STUBS/dpkg-query" <<'EOF'
#!/usr/bin/env bash
package=${!#}
case " $STUB_MISSING " in *" $package "*) printf 'un '; exit 1 ;; esac
printf 'ii '
EOF
cat >"$STUBS/id" <<'EOF'
#!/usr/bin/env bash
echo "$STUB_UID"
EOF
cat >"$STUBS/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "apt-get $*" >>"$STUB_LOG"
EOF
chmod +x "$STUBS"/*

# setup GROUP UID MISSING...: runs the check; sets STATUS, OUT, ERR and APT (the apt-get calls).
setup() {
    local group=$1 uid=$2
    shift 2
    : >"$SCRATCH/apt"
    STUB_MISSING="$*" STUB_UID=$uid STUB_LOG=$SCRATCH/apt PATH="$STUBS:$PATH" \
        bash "$SETUP" "$group" >"$SCRATCH/out" 2>"$SCRATCH/err"
    STATUS=$?
    OUT=$(cat "$SCRATCH/out")
    ERR=$(cat "$SCRATCH/err")
    APT=$(cat "$SCRATCH/apt")
}

# group | missing packages | the install line expected from a user who is not root ("" when
# nothing is missing for that group)
cases=(
    "run||"
    "run|cmake libncurses-dev|sudo apt-get install cmake libncurses-dev"
    "run|libgtest-dev lintian|"
    "deb|lintian libgtest-dev|sudo apt-get install lintian"
    "test|libfaketime tmux|sudo apt-get install tmux libfaketime"
    "test|g++ lintian|sudo apt-get install g++ lintian"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r group missing line <<<"$entry"
    # shellcheck disable=SC2086
    setup "$group" 1000 $missing
    if [ -z "$line" ]; then
        [ "$STATUS" = 0 ] && [ -z "$OUT$ERR" ] ||
            fail "$group, missing '$missing': status $STATUS, output: $OUT$ERR"
        pass "$group with '$missing' missing goes on quietly"
        continue
    fi
    [ "$STATUS" = 1 ] || fail "$group, missing '$missing': status $STATUS, expected 1"
    [ "$(grep -c 'apt-get' <<<"$ERR")" = 1 ] && [ "$(tail -n 1 <<<"$ERR")" = "$line" ] ||
        fail "$group, missing '$missing': expected the one line '$line', got: $ERR"
    [ -z "$APT" ] || fail "$group: apt-get ran for a user who is not root: $APT"
    pass "$group with '$missing' missing stops with: $line"
done

setup test 0 libfaketime tmux
[ "$STATUS" = 0 ] || fail "as root: status $STATUS: $ERR"
grep -qx 'apt-get update -qq' <<<"$APT" || fail "as root: no apt-get update: $APT"
grep -qx 'apt-get install -y -qq --no-install-recommends tmux libfaketime' <<<"$APT" ||
    fail "as root: not the install of the missing packages: $APT"
pass "as root the missing packages are installed: $(tail -n 1 <<<"$APT")"

# The README's install line names every package of the list, and no other.
listed=$(awk '!/^#/ && NF { print $1 }' "$LIST" | sort)
readme=$(grep -m 1 '^sudo apt-get install ' "$SOURCE/README.md" | cut -d' ' -f4- | tr ' ' '\n' |
    sort)
[ -n "$readme" ] || fail "README.md has no line 'sudo apt-get install ...'"
[ "$listed" = "$readme" ] ||
    fail "README.md's install line and tools/packages.txt differ: $(diff <(echo "$listed") \
        <(echo "$readme") | grep '^[<>]' | tr '\n' ' ')"
pass "README.md's install line lists the packages of tools/packages.txt"
