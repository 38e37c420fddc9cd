#!/bin/bash
# Prints how often each folder of src/ includes another and fails when an include runs upward
# or a folder has no place in the order. The order, lowest first: catalogue (the standard
# library alone), console, screens, viewer, sections, check and work_search, program, main.cpp.
# Usage: tools/include_layers.sh [SOURCE_ROOT]
set -u
cd "${1:-$(dirname "$0")/..}/src" || exit 2
rank() {
    case $1 in
    catalogue) echo 0 ;; console) echo 1 ;; screens) echo 2 ;; viewer) echo 3 ;;
    sections) echo 4 ;; check | work_search) echo 5 ;; program) echo 6 ;; web) echo 7 ;;
    main.cpp) echo 8 ;;
    *) echo -1 ;;
    esac
}
status=0
arrows=$(for file in */*.cpp */*.h main.cpp; do
    from=${file%%/*}
    grep -ho '^#include "[a-z_]*/' "$file" | sed 's/#include "//; s|/$||' | sort -u |
        while read -r to; do [ "$to" != "$from" ] && echo "$from -> $to $file"; done
done)
while read -r from _ to file; do
    [ -z "$from" ] && continue
    if [ "$(rank "$from")" -lt 0 ] || [ "$(rank "$to")" -lt 0 ]; then
        echo "no place in the order: $file includes $to/" >&2
        status=1
    elif [ "$(rank "$to")" -gt "$(rank "$from")" ]; then
        echo "upward: $file includes $to/" >&2
        status=1
    fi
done <<<"$arrows"
if [ -n "$(grep -ho '^#include "[a-z_/]*\.h"' catalogue/* | grep -v '"catalogue/')" ]; then
    echo "catalogue/ includes a project header outside it" >&2
    status=1
fi
echo "$arrows" | awk 'NF { print $1, $2, $3 }' | sort | uniq -c
exit $status
