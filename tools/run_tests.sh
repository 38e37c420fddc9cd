#!/usr/bin/env bash
# Runs ctest on a build and shows its results within 80 columns: one short line a test (long
# names of passing tests cut), the output of every failing test in full, and at the end the
# tests that did not run, grouped by the reason each gave for skipping.
#
#     tools/run_tests.sh BUILD_DIR [CTEST_ARGUMENT...]
#
# A test skips by exiting with status 77 after printing "SKIP: reason" (the scripts), or with
# GTEST_SKIP() << "reason" (GoogleTest). The exit status is ctest's.
set -uo pipefail

if [ "$#" -lt 1 ]; then
    echo "usage: tools/run_tests.sh BUILD_DIR [CTEST_ARGUMENT...]" >&2
    exit 2
fi
build=$1
shift
log=$build/Testing/Temporary/LastTest.log
rm -f "$log"

ctest --test-dir "$build" --output-on-failure "$@" | awk -v width=80 -v logfile="$log" '
function cut(text, room) {
    return length(text) <= room ? text : substr(text, 1, room - 3) "..."
}
# Lines that ctest prints as each test starts: the result line says it all.
/^ *Start +[0-9]+: / { next }
# A result: "  5/206 Test  #5: NAME ......   Passed    0.01 sec".
match($0, /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /) {
    head = substr($0, 1, RLENGTH)
    rest = substr($0, RLENGTH + 1)
    sub(/ Test +#[0-9]+: $/, "", head)
    gsub(/ /, "", head)
    if (!match(rest, / \.+ *(\*\*\*)?/)) { print; next }
    name = substr(rest, 1, RSTART - 1)
    split(substr(rest, RSTART + RLENGTH), result, " +")
    status = result[1]
    line = sprintf("%7s %-8s ", head, status)
    if (status == "Passed") print line cut(name, width - length(line))
    else print line name
    fflush()
    next
}
/^The following tests did not run:$/ { listing = 1; next }
# "	126 - NAME (Skipped)": gathered and shown below with its reason.
listing && /^\t[0-9]+ - .* \(Skipped\)$/ {
    name = $0
    sub(/^\t[0-9]+ - /, "", name)
    sub(/ \(Skipped\)$/, "", name)
    skipped[name] = 1
    count++
    next
}
listing && /^\t/ { others = others "\n" $0; next }
{ listing = 0; print }
END {
    if (count == 0 && others == "") exit
    # The reason of each skipped test, from the output kept in the log.
    while ((getline line < logfile) > 0) {
        if (line ~ /^[0-9]+\/[0-9]+ Testing: /) {
            test = line
            sub(/^[0-9]+\/[0-9]+ Testing: /, "", test)
            after_skipped = 0
        } else if (test in skipped && !(test in reason)) {
            if (line ~ /^SKIP: /) reason[test] = substr(line, 7)
            else if (after_skipped && line != "") reason[test] = line
            else if (line ~ /: Skipped$/) after_skipped = 1
        }
    }
    print ""
    if (count > 0) {
        print "Skipped, by reason:"
        n = 0
        for (test in skipped) {
            why = (test in reason) ? reason[test] : "(no reason given)"
            if (!(why in tests)) order[++n] = why
            tests[why] = tests[why] "\n" test
        }
        for (i = 1; i <= n; i++) {
            print "  " cut(order[i], width - 2) ":"
            m = split(substr(tests[order[i]], 2), names, "\n")
            for (j = 1; j <= m; j++) print "      " names[j]
        }
    }
    if (others != "") print "Not run for another reason:" others
}'
exit "${PIPESTATUS[0]}"
