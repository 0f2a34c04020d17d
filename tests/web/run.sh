#!/usr/bin/env bash
# The browser test (or, with --bench, the browser figures) against a built site.
#   tests/web/run.sh SITE_DIR [--bench]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
site="$(cd "$1" && pwd)"
# puppeteer-core only: it drives the installed Chromium and never downloads a browser
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi
export SITE="$site" SHOTS="$site/../test"
if [ "${2:-}" = "--bench" ]; then
  node "$here/bench.js"
else
  node --test "$here/web_test.js"
fi
