#!/usr/bin/env bash
# Installs what the browser build needs from Debian: the emscripten toolchain, the tools that
# unpack and prepare Debian's source packages, and Chromium for the browser test. It also adds
# source lines (deb-src) for the archives the machine already uses, so `apt-get source` can
# bring the libraries the web build compiles itself. Safe to run twice.
set -euo pipefail

PACKAGES=(emscripten binaryen dpkg-dev tcl chromium nodejs npm python3)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install-web-deps: not root and no sudo; install these yourself: ${PACKAGES[*]} (and deb-src lines)" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${PACKAGES[@]}"; do
  # nodejs and npm may come from another repository (npm is then part of nodejs).
  if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then continue; fi
  if [ "$p" = nodejs ] && command -v node >/dev/null 2>&1; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Source lines mirror the binary ones of Debian's own archives (deb822 or one-line lists).
SRC_LIST=/etc/apt/sources.list.d/slingfall-web-src.list
need_update=0
if [ ! -f "$SRC_LIST" ]; then
  lines=$(
    {
      grep -hsE '^\s*deb\s' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | grep -E 'debian' || true
      for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk 'BEGIN{RS=""; FS="\n"} {
               types=""; uris=""; suites=""; comps=""; signed="";
               for (i = 1; i <= NF; i++) {
                 if ($i ~ /^Types:/) types=$i; if ($i ~ /^URIs:/) uris=$i; if ($i ~ /^Suites:/) suites=$i;
                 if ($i ~ /^Components:/) comps=$i; if ($i ~ /^Signed-By:/) signed=$i }
               if (types ~ /deb/ && uris ~ /debian/) {
                 sub(/^URIs:[ ]*/, "", uris); sub(/^Suites:[ ]*/, "", suites); sub(/^Components:[ ]*/, "", comps);
                 sub(/^Signed-By:[ ]*/, "", signed); n = split(suites, s, " ");
                 for (j = 1; j <= n; j++) printf "deb [signed-by=%s] %s %s %s\n", signed, uris, s[j], comps }
             }' "$f"
      done
    } | sed -E 's/^(\s*)deb(\s)/deb-src\2/' | sort -u
  )
  if [ -n "$lines" ]; then
    echo "$lines" | $SUDO tee "$SRC_LIST" >/dev/null
    need_update=1
  fi
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  $SUDO apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-web-deps: installing ${missing[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "install-web-deps: every package is already installed"
fi
