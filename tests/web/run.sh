#!/usr/bin/env bash
# The browser tests of the site: writes the site of the data tree with the program, then runs
# the Playwright tests against it in headless Chromium.
#
#     tests/web/run.sh NORVALIX DATA_DIR BUILD_DIR
#
# Skips (status 77, with the reason) where node, npm or chromium is missing, or where the
# npm packages pinned in package-lock.json cannot be installed.
set -euo pipefail
program=$1 data=$2 build=$3
here=$(cd "$(dirname "$0")" && pwd)

skip() { echo "SKIP: $*"; exit 77; }
command -v node >/dev/null 2>&1 || skip "node is not installed (tools/setup.sh installs nodejs)"
command -v npm >/dev/null 2>&1 || skip "npm is not installed (it comes with node 20's nodejs package)"
major=$(node -p 'process.versions.node.split(".")[0]')
[ "$major" -ge 20 ] || skip "node $(node --version) is too old: the pinned packages need node 20 or newer"
chromium=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
[ -n "$chromium" ] || skip "chromium is not on PATH (tools/setup.sh installs chromium)"

# The pinned packages, installed beside the tests once and again when the lock file changes.
stamp=$here/node_modules/.norvalix-lock
# Builds that test at once take turns at it.
exec 9<"$here/package-lock.json"
flock 9
if ! cmp -s "$here/package-lock.json" "$stamp" 2>/dev/null; then
    (cd "$here" && npm ci --no-audit --no-fund --loglevel=error) >"$build/web-npm.log" 2>&1 ||
        skip "npm ci failed (no registry?); see $build/web-npm.log"
    cp "$here/package-lock.json" "$stamp"
fi
flock -u 9

site=$build/web-test-site
rm -rf "$site"
"$program" --html "$site" --data-dir "$data"
mkdir -p "$build/web-screenshots"
export NORVALIX="$program" NORVALIX_DATA="$data" NORVALIX_SITE="$site" CHROMIUM="$chromium"
export NORVALIX_SCREENSHOTS="$build/web-screenshots"
exec node --test --test-concurrency=1 "$here"/*.test.mjs
