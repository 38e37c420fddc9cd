#!/usr/bin/env bash
# The real binary started in a working directory whose absolute path is longer than PATH_MAX,
# which holds a copy of the data tree and is found as the current directory's: its screens
# read the files there, and the Notes file is shown, not the disk prompt.
source "$(dirname "$0")/lib.sh" "$@" || exit 2

file=$E2E_DATA/qavlin/notes/intro
[ -f "$file" ] || e2e_fail "missing data file $file"
second_line=$(sed -n 3p "$file" | iconv -f CP437 -t UTF-8 | tr -d '\r')
title=$(head -n 1 "$file" | iconv -f CP437 -t UTF-8 | tr -d '\r')
[ -n "$title" ] || e2e_fail "$file has no title"

# 22 directories of 200 characters each: some 4,400 characters below the scratch directory,
# made and entered one at a time, as no single call takes the whole path. The program is
# started there without --data-dir, so that it finds qavlin/ where it stands.
name=$(printf 'd%.0s' $(seq 200))
wrapper=$E2E_SCRATCH/deep.wrapper
cat >"$wrapper" <<EOF
#!/usr/bin/env bash
for i in \$(seq 22); do mkdir $name && cd $name || exit 1; done
cp -R $(printf '%q' "$E2E_DATA/qavlin") . || exit 1
[ \$(pwd | wc -c) -gt $(getconf PATH_MAX /) ] || exit 1
exec $(printf '%q' "$E2E_BIN")
EOF
chmod +x "$wrapper"
bin=$E2E_BIN
E2E_BIN=$wrapper
e2e_start deep
E2E_BIN=$bin
e2e_open_notes_file
e2e_wait_for "$title" "the Notes file's title, read from the deep directory"
screen=$(e2e_capture)
case $screen in *"Insert proper disk"*) e2e_fail "the disk prompt was shown: $screen" ;; esac
[ -z "$second_line" ] || case $screen in *"$second_line"*) ;; *)
    e2e_fail "the Notes file's first body line is not shown: $screen" ;; esac
e2e_pass "the screens read the data tree in a directory deeper than PATH_MAX"
