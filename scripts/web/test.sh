#!/usr/bin/env bash
# `make web-test`: plays the web build in headless Chromium (scripts/web/web-test.mjs). Installs
# Debian's Chromium and playwright-core from npm (into the cache folder outside the tree; it
# drives the system's browser and downloads none of its own). Screenshots go to
# $WEB_SCREENSHOTS (default $WEB_BUILD/screenshots; docs/screenshots refreshes the committed
# ones), the figures to $WEB_BUILD/web-test.json.
set -euo pipefail
cd "$(dirname "$0")/../.."
WEB_BUILD="${WEB_BUILD:-build-web}"
WEB_SCREENSHOTS="${WEB_SCREENSHOTS:-$WEB_BUILD/screenshots}"
CACHE="${SLINGFALL_WEB_CACHE:-$HOME/.cache/slingfall-web}"
NODE_DIR="$CACHE/node"

bash scripts/web/install-web-deps.sh >/dev/null
if [ ! -f "$NODE_DIR/node_modules/playwright-core/package.json" ]; then
  mkdir -p "$NODE_DIR"
  [ -f "$NODE_DIR/package.json" ] || echo '{"name": "slingfall-web-test", "private": true}' > "$NODE_DIR/package.json"
  # The browser comes from Debian: no browser download of playwright's own.
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$NODE_DIR" --no-audit --no-fund --silent playwright-core@1
fi
[ -f "$WEB_BUILD/site/slingfall.wasm" ] || { echo "web-test: no web build in $WEB_BUILD/site (make web)" >&2; exit 1; }
PLAYWRIGHT_CORE="$NODE_DIR" WEB_TEST_REPORT="$WEB_BUILD/web-test.json" \
  node scripts/web/web-test.mjs "$WEB_BUILD/site" "$WEB_SCREENSHOTS"
