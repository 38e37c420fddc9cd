#!/usr/bin/env bash
# Regenerates the README's pictures of the program, docs/images/*.svg, from the shipped data
# tree: builds norvalix_screenshot and runs it headless through start-up and one tour.
#
#   tools/make_readme_images.sh          # uses the build directory build/ (as make does)
#   BUILD=build-clang tools/make_readme_images.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD:-build}
[[ $build == /* ]] || build=$root/$build
jobs=$(nproc 2>/dev/null || echo 2)

[[ -f $build/CMakeCache.txt ]] || cmake -S "$root" -B "$build"
cmake --build "$build" --target norvalix_screenshot -j "$jobs"

images=$root/docs/images
mkdir -p "$images"
shot() { "$build/norvalix_screenshot" --data-dir "$root/data" "$@"; }

# The intro screen, waiting at "Press ENTER to continue:" after the four-second splash.
shot --out "$images/intro.svg"
# ENTER at the intro: the main menu, waiting for a choice.
shot --step 5s:ENTER --out "$images/main-menu.svg"
# Main menu 2 (Environmental Impact), then 2 (on Plants): the automated tour shows the first
# page of a numbered section with the automation notice at the bottom.
shot --step 5s:ENTER --step +1s:2,ENTER --step +1s:2,ENTER \
    --title "DUTCH ELM DISEASE" --out "$images/tour-page.svg"

echo "wrote $images/intro.svg, main-menu.svg and tour-page.svg"
