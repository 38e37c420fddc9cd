#!/usr/bin/env bash
# A file of the Notes menu in the interactive viewer of the real binary: main menu 6 gives the
# Notes menu, its 2 shows qavlin\notes\intro a page at a time; 0 returns to the Notes menu and
# its 6 to the main menu. The expected pages are made from the data file itself.
source "$(dirname "$0")/lib.sh" "$@" || exit 2

file=$E2E_DATA/qavlin/notes/intro
[ -f "$file" ] || e2e_fail "missing data file $file"

# The file's lines as UTF-8 text, line ends removed.
lines=$E2E_SCRATCH/intro.lines
iconv -f CP437 -t UTF-8 "$file" | sed 's/\r$//' >"$lines" ||
    e2e_fail "cannot read $file as code page 437"
# The pages below are worked out for plain lines that fit a row, as the notes files are.
if LC_ALL=C grep -q '[[:cntrl:]]' "$lines" || awk 'length($0) > 80 { bad = 1 } END { exit !bad }' "$lines"; then
    e2e_fail "$file has control characters or lines over 80 columns; this test does not model them"
fi
body_count=$(($(wc -l <"$lines") - 2))
[ "$body_count" -gt 36 ] || e2e_fail "$file needs more than two pages of body lines (has $body_count)"

# The viewer's screen after PAGES pages: title, double rules on rows 2 and 23, the body window
# on rows 4 to 22 (the first page printed from row 4, each later one from row 22, so that every
# line end there scrolls the window), and the page-end or end-of-file prompt on row 25.
viewer_screen() {
    awk -v pages="$1" '
        { line[NR] = $0 }
        END {
            rule = ""; for (i = 0; i < 80; i++) rule = rule "═"
            for (r = 4; r <= 22; r++) w[r] = ""
            next_line = 3; row = 4
            for (p = 1; p <= pages; p++) {
                if (p > 1) row = 22
                for (n = 0; n < 18 && next_line <= NR; n++) {
                    w[row] = line[next_line++]
                    if (row == 22) { for (r = 4; r < 22; r++) w[r] = w[r + 1]; w[22] = "" }
                    else row++
                }
            }
            print line[1]; print rule; print ""
            for (r = 4; r <= 22; r++) print w[r]
            print rule; print ""
            if (n == 18) print "ENTER (0) to return, or Press ENTER for more:"
            else print "ENTER (0) to return:"
        }' "$lines"
}
page_count=$(((body_count + 17) / 18))
[ $((body_count % 18)) -eq 0 ] && page_count=$((page_count + 1))  # an empty last page
for p in 1 2 "$page_count"; do viewer_screen "$p" >"$E2E_SCRATCH/page$p.txt"; done

notes_menu=$E2E_SCRATCH/notes_menu.txt
{
    echo "NOTES ABOUT NORVALIX"
    printf '═%.0s' {1..80}; echo
    echo
    echo "1) Disclaimer (Please read first.)"
    echo "2) Introduction"
    echo "3) Conventions"
    echo '4) Expanding "Norvalix"'
    echo "5) Major References"
    echo
    printf '─%.0s' {1..80}; echo
    echo
    echo "6) Return to Start of Program."
    printf '\n%.0s' {13..23}
    printf '═%.0s' {1..80}; echo
    echo "ENTER choice (number):"
} >"$notes_menu"

e2e_start notes
e2e_wait_for "Press ENTER to continue:" "the intro prompt"
e2e_enter
e2e_wait_for_screen "$E2E_DIR/expected/main_menu.txt" "the main menu"

e2e_type 6
e2e_enter
e2e_wait_for_screen "$notes_menu" "the Notes menu"
e2e_expect_cursor 25 25 "(at the Notes menu's choice prompt)"
e2e_pass "main menu 6: the Notes menu, whole screen"

e2e_type 2
e2e_enter
e2e_wait_for_screen "$E2E_SCRATCH/page1.txt" "the first page of qavlin\\notes\\intro"
e2e_expect_cursor 25 48 "(after the page-end prompt)"
e2e_pass "Notes 2: title on row 1, rules on rows 2 and 23, file lines 3 to 20 on rows 4 to 21, page-end prompt on row 25"

e2e_enter
e2e_wait_for_screen "$E2E_SCRATCH/page2.txt" "the second page of qavlin\\notes\\intro"
e2e_pass "ENTER: the next 18 lines (file lines 21 to 38) on rows 4 to 21, the prompt again"

e2e_type 0
e2e_enter
e2e_wait_for_screen "$notes_menu" "the Notes menu again after 0"
e2e_pass "0 at the page-end prompt returns to the Notes menu"

# The whole file once more, to its end: the last, shorter page leaves the end of the page
# before it above the new lines, and only 0 leaves the final prompt.
e2e_type 2
e2e_enter
e2e_wait_for_screen "$E2E_SCRATCH/page1.txt" "the first page again, the file read from its start"
for ((p = 2; p <= page_count; p++)); do e2e_enter; done
e2e_wait_for_screen "$E2E_SCRATCH/page$page_count.txt" "the last page with \"ENTER (0) to return:\""
e2e_expect_cursor 25 23 "(after the end-of-file prompt)"
# Each answer that must not leave is followed by text typed at the same prompt: seeing it
# echoed after "ENTER (0) to return:" shows that the viewer still asks.
last=$E2E_SCRATCH/page$page_count.txt
e2e_enter
e2e_type 00
sed '25s/$/  00/' "$last" >"$E2E_SCRATCH/typed00.txt"
e2e_wait_for_screen "$E2E_SCRATCH/typed00.txt" "the final prompt asked again after ENTER, 00 typed"
e2e_enter
e2e_type 0
sed '25s/$/  0/' "$last" >"$E2E_SCRATCH/typed0.txt"
e2e_wait_for_screen "$E2E_SCRATCH/typed0.txt" "the final prompt asked again after 00, 0 typed"
e2e_enter
e2e_wait_for_screen "$notes_menu" "the Notes menu after 0 at the end of the file"
e2e_pass "page $page_count ends the file with \"ENTER (0) to return:\"; ENTER and 00 ask again, 0 returns"

e2e_type 6
e2e_enter
e2e_wait_for_screen "$E2E_DIR/expected/main_menu.txt" "the main menu after Notes 6"
e2e_pass "Notes 6 returns to the main menu"
