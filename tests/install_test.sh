#!/usr/bin/env bash
# The installed tree: `cmake --install` of a build into a scratch prefix gives the program, the
# whole data tree byte for byte, the manual page and the licence, and the installed program
# runs. The Debian package: made by cpack from the same build, its contents and control data.
#
#     bash tests/install_test.sh BUILD_DIR SOURCE_DIR [tree|deb]
#
# The package is checked only with NORVALIX_TEST_DEB=1 (CI sets it: it takes a while) and
# where cpack and dpkg-deb are found; otherwise the test skips (status 77).
# CTest sets the variables below from the build; by hand the defaults fit a default build.
set -u

NAME=install_test
fail() { printf '%s: FAIL: %s\n' "$NAME" "$*" >&2; exit 1; }
pass() { printf '%s: ok: %s\n' "$NAME" "$*"; }

skip() { printf 'SKIP: %s\n' "$*"; exit 77; }

if [ "$#" -lt 2 ]; then
    printf 'usage: bash %s BUILD_DIR SOURCE_DIR [tree|deb]\n' "$0" >&2
    exit 2
fi
PART=${3:-tree}
BUILD=$(cd "$1" && pwd) || exit 2
SOURCE=$(cd "$2" && pwd) || exit 2
CMAKE=${CMAKE:-cmake}
CPACK=${CPACK:-cpack}
PREFIX=${NORVALIX_PREFIX:-/usr/local}
BINDIR=${NORVALIX_BINDIR:-bin}
DATADIR=${NORVALIX_DATADIR:-share}
MANDIR=${NORVALIX_MANDIR:-share/man}
DEFAULT_DATA_DIR=${NORVALIX_DEFAULT_DATA_DIR:-$PREFIX/$DATADIR/norvalix}
VERSION=${NORVALIX_VERSION:-}
[ -f "$BUILD/cmake_install.cmake" ] || { echo "$NAME: not a configured build: $1" >&2; exit 2; }
[ -d "$SOURCE/data/qavlin" ] || { echo "$NAME: no data/qavlin in $2" >&2; exit 2; }

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/norvalix-install.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT

# --- cmake --install into a scratch prefix -------------------------------------------------

check_installed_tree() {
    ROOT=$SCRATCH/prefix
    "$CMAKE" --install "$BUILD" --prefix "$ROOT" >"$SCRATCH/install.log" 2>&1 ||
        { cat "$SCRATCH/install.log" >&2; fail "cmake --install $BUILD --prefix ... failed"; }

    BIN=$ROOT/$BINDIR/norvalix
    [ -f "$BIN" ] && [ -x "$BIN" ] || fail "no executable $BINDIR/norvalix in the installed tree"
    pass "$BINDIR/norvalix is installed and executable"

    TREE=$ROOT/$DATADIR/norvalix/qavlin
    [ -d "$TREE" ] || fail "no $DATADIR/norvalix/qavlin/ in the installed tree"
    cmp "$SOURCE/data/qavlin/notes/intro" "$TREE/notes/intro" ||
        fail "$DATADIR/norvalix/qavlin/notes/intro differs from data/qavlin/notes/intro"
    diff -r "$SOURCE/data/qavlin" "$TREE" >"$SCRATCH/tree.diff" ||
        { cat "$SCRATCH/tree.diff" >&2; fail "the installed data tree differs from data/qavlin"; }
    grep -q $'\r$' "$TREE/notes/intro" || fail "the installed notes/intro lost its CRLF line ends"
    pass "$DATADIR/norvalix/qavlin/ equals data/qavlin/ byte for byte (notes/intro with CRLF)"

    unreadable=$(find "$TREE" \( -type f ! -perm -0444 \) -o \( -type d ! -perm -0555 \))
    [ -z "$unreadable" ] || fail "not readable by all in the installed tree: $unreadable"
    pass "every file and directory of the installed tree is readable by all"

    MAN=$ROOT/$MANDIR/man1/norvalix.1.gz
    gzip -dc "$MAN" | cmp - "$SOURCE/doc/norvalix.1" ||
        fail "$MANDIR/man1/norvalix.1.gz is not doc/norvalix.1 compressed"
    pass "$MANDIR/man1/norvalix.1.gz is installed"

    DOC=$ROOT/$DATADIR/doc/norvalix
    grep -q '^License: MIT$' "$DOC/copyright" ||
        fail "$DATADIR/doc/norvalix/copyright does not name the MIT licence"
    sed -n '/^License: MIT$/,$p' "$DOC/copyright" | tail -n +2 | sed 's/^ //; s/^\.$//' |
        cmp -s - <(sed -n '/^Permission/,$p' "$SOURCE/LICENSE") ||
        fail "the licence text in $DATADIR/doc/norvalix/copyright is not that of LICENSE"
    gzip -dc "$DOC/changelog.gz" | head -n 1 | grep -q "^norvalix ($VERSION) " ||
        fail "$DATADIR/doc/norvalix/changelog.gz does not begin with version $VERSION"
    pass "$DATADIR/doc/norvalix/ holds the copyright file (MIT) and changelog.gz"
    [ -f "$DOC/html/index.html" ] && [ -f "$DOC/html/search.html" ] &&
        [ -f "$DOC/html/qavlin/ord57/5741.html" ] ||
        fail "$DATADIR/doc/norvalix/html/ does not hold the web edition"
    [ ! -e "$DOC/html/.norvalix-site" ] || fail "the site's own marker file is installed"
    pass "$DATADIR/doc/norvalix/html/ holds the web edition of the work"

    # The installed program runs: --help and --version, from a directory away from every tree.
    mkdir -p "$SCRATCH/elsewhere"
    help=$(cd "$SCRATCH/elsewhere" && "$BIN" --help </dev/null 2>&1)
    status=$?
    [ "$status" = 0 ] || fail "norvalix --help exited with $status: $help"
    case $help in
        Usage:\ norvalix*) ;;
        *) fail "norvalix --help does not begin with its usage line: $help" ;;
    esac
    case $help in
        *"$DEFAULT_DATA_DIR"*) ;;
        *) fail "norvalix --help does not name the compiled-in data directory $DEFAULT_DATA_DIR" ;;
    esac
    pass "the installed norvalix --help works and names the data directory $DEFAULT_DATA_DIR"

    version=$(cd "$SCRATCH/elsewhere" && "$BIN" --version </dev/null 2>&1) ||
        fail "norvalix --version failed: $version"
    version=$(head -n 1 <<<"$version")
    [[ $version =~ ^norvalix\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "unexpected --version: $version"
    [ -z "$VERSION" ] || [ "$version" = "norvalix $VERSION" ] ||
        fail "--version says '$version', the build is $VERSION"
    pass "the installed norvalix --version says '$version'"
}

# --- the Debian package (opt-in: slow) ---------------------------------------------------

check_package() {
    [ "${NORVALIX_TEST_DEB:-}" = 1 ] || skip "the Debian package is checked with NORVALIX_TEST_DEB=1"
    command -v dpkg-deb >/dev/null 2>&1 || skip "dpkg-deb is not installed"
    command -v "$CPACK" >/dev/null 2>&1 || skip "cpack is not installed"

    DEBDIR=$SCRATCH/deb
    mkdir -p "$DEBDIR"
    (cd "$DEBDIR" && "$CPACK" -G DEB --config "$BUILD/CPackConfig.cmake" -B "$DEBDIR") \
        >"$SCRATCH/cpack.log" 2>&1 || { cat "$SCRATCH/cpack.log" >&2; fail "cpack -G DEB failed"; }
    shopt -s nullglob
    debs=("$DEBDIR"/norvalix_*.deb)
    shopt -u nullglob
    [ "${#debs[@]}" = 1 ] || fail "cpack made ${#debs[@]} files norvalix_*.deb, not one"
    DEB=${debs[0]}
    arch=$(dpkg-deb -f "$DEB" Architecture)
    deb_version=$(dpkg-deb -f "$DEB" Version)
    [ "$(basename "$DEB")" = "norvalix_${deb_version}_${arch}.deb" ] ||
        fail "the package is named $(basename "$DEB"), not norvalix_${deb_version}_${arch}.deb"
    [ -z "$VERSION" ] || [ "$deb_version" = "$VERSION" ] ||
        fail "the package's Version is $deb_version, the build is $VERSION"
    pass "cpack made $(basename "$DEB")"

    [ "$(dpkg-deb -f "$DEB" Package)" = norvalix ] || fail "Package is not norvalix"
    [ "$(dpkg-deb -f "$DEB" Section)" = misc ] || fail "Section is not misc"
    maintainer=$(dpkg-deb -f "$DEB" Maintainer)
    [[ $maintainer =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is not 'Name <address>': $maintainer"
    description=$(dpkg-deb -f "$DEB" Description)
    [ -n "$description" ] || fail "the package has no Description"
    depends=$(dpkg-deb -f "$DEB" Depends)
    # Curses is named where the program loads it (a build may link it in).
    if objdump -p "$BUILD/norvalix" 2>/dev/null | grep -q 'NEEDED.*libncursesw'; then
        case $depends in
            *libncursesw6*) ;;
            *) fail "Depends does not name libncursesw6: '$depends'" ;;
        esac
    fi
    case $depends in
        *libc6*) ;;
        *) fail "Depends does not name libc6: '$depends'" ;;
    esac
    pass "control: Package norvalix, Section misc, Maintainer $maintainer, Depends $depends"

    # Paths in the package are those of the build's prefix.
    dpkg-deb -c "$DEB" | awk '{ print $6 }' | sed 's:/$::' >"$SCRATCH/contents.txt"
    for path in "$BINDIR/norvalix" "$DATADIR/norvalix/qavlin/notes/intro" \
        "$MANDIR/man1/norvalix.1.gz" "$DATADIR/doc/norvalix/copyright" \
        "$DATADIR/doc/norvalix/changelog.gz" "$DATADIR/doc/norvalix/html/index.html"; do
        grep -qxF ".${PREFIX%/}/$path" "$SCRATCH/contents.txt" ||
            fail "the package lacks .${PREFIX%/}/$path"
    done
    pass "dpkg-deb -c lists the program, the data tree, the manual page and the licence"

    dpkg-deb -x "$DEB" "$SCRATCH/unpacked" || fail "dpkg-deb -x failed"
    diff -r "$SOURCE/data/qavlin" "$SCRATCH/unpacked${PREFIX%/}/$DATADIR/norvalix/qavlin" \
        >"$SCRATCH/deb-tree.diff" ||
        { cat "$SCRATCH/deb-tree.diff" >&2; fail "the packaged data tree differs from data/qavlin"; }
    "$SCRATCH/unpacked${PREFIX%/}/$BINDIR/norvalix" --version </dev/null >/dev/null 2>&1 ||
        fail "the packaged norvalix --version failed"
    pass "the packaged data tree equals data/qavlin/ byte for byte, the packaged program runs"
}

case $PART in
    tree) check_installed_tree ;;
    deb) check_package ;;
    *) fail "unknown part '$PART': tree or deb" ;;
esac
