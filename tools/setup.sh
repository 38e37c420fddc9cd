#!/usr/bin/env bash
# Checks that the Debian packages a command needs are installed, and installs the missing
# ones when run as root; otherwise stops with the one command that would install them.
#
#     tools/setup.sh run     what building the program needs (make run)
#     tools/setup.sh deb     that and what the Debian package needs (make deb)
#     tools/setup.sh test    every package of the list (make test, make bench, make fuzz, CI)
#
# The list is tools/packages.txt. On a machine without dpkg nothing can be checked: the
# script says so and lets the build go on (CMake then names what it cannot find).
set -euo pipefail

group=${1:-}
case $group in
run | deb | test) ;;
*)
    echo "usage: tools/setup.sh run|deb|test" >&2
    exit 2
    ;;
esac
list="$(dirname "$0")/packages.txt"

wanted=()
while read -r package needed_by _; do
    case $package in '' | '#'*) continue ;; esac
    case $group:$needed_by in
    *:run | deb:deb | test:*) wanted+=("$package") ;;
    esac
done <"$list"

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "tools/setup.sh: no dpkg here; cannot check for: ${wanted[*]}" >&2
    exit 0
fi

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true)
    [ "${status:0:2}" = ii ] || missing+=("$package")
done
[ "${#missing[@]}" = 0 ] && exit 0

if [ "$(id -u)" = 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
    exit 0
fi
echo "make $group needs packages that are not installed. Install them with:" >&2
echo "sudo apt-get install ${missing[*]}" >&2
exit 1
