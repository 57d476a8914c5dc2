#!/usr/bin/env bash
# Certify's speed on one core, two builds side by side: `slingfall-levels certify --jobs JOBS`
# (default 1) over every shipped level of each tree, the runs alternating between the trees
# RUNS times (default 3), so a busy machine slows both alike. Per run: the wall time, certify's
# own "x real time per core" figure, the levels won, the candidates and the game time judged,
# and the processor seconds of the run (children included: user + system) with the game time
# over them, a figure that holds better than wall time on a shared machine. Then each tree's
# range of the per-core figure.
#   bash bench/certify-per-core.sh BEFORE_TREE AFTER_TREE [RUNS] [JOBS]
# A tree is a source root with its build in build/ (a git worktree of another commit, say);
# certify runs from that root on its assets/ and may rewrite that tree's solution files, never
# the other's.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: bash bench/certify-per-core.sh BEFORE_TREE AFTER_TREE [RUNS] [JOBS]" >&2; exit 2; }
runs="${3:-3}"
jobs="${4:-1}"
trees=()
for t in "$1" "$2"; do
  t="$(cd "$t" && pwd)"
  [ -x "$t/build/tools/levels/slingfall-levels" ] || { echo "certify-per-core: no $t/build/tools/levels/slingfall-levels: build it first" >&2; exit 1; }
  trees+=("$t")
done
[ -x /usr/bin/time ] || { echo "certify-per-core: needs GNU time (/usr/bin/time)" >&2; exit 1; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
for run in $(seq 1 "$runs"); do
  for i in 0 1; do
    t="${trees[$i]}"
    (cd "$t" && /usr/bin/time -o "$data/time" -f "%U %S" build/tools/levels/slingfall-levels certify --jobs "$jobs" --assets "$t/assets" \
        >"$data/out" 2>"$data/err") || true
    last="$(tail -n 1 "$data/out")"
    # "110 levels, 110 won, 21.3 s wall (1 job), 28666 s of play simulated, 1380x real time per core"
    won="$(sed -n 's/^[0-9]* levels, \([0-9]*\) won.*/\1/p' <<<"$last")"
    wall="$(sed -n 's/.* won, \([0-9.]*\) s wall.*/\1/p' <<<"$last")"
    sim="$(sed -n 's/.*, \([0-9]*\) s of play simulated.*/\1/p' <<<"$last")"
    core="$(sed -n 's/.*, \([0-9]*\)x real time per core.*/\1/p' <<<"$last")"
    candidates="$(awk '$1 == "total" { print $2 }' "$data/out")"
    read -r user sys < <(tail -n 1 "$data/time")
    cpu="$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')"
    per_cpu="$(awk -v g="${sim:-0}" -v c="$cpu" 'BEGIN { printf "%.0f", (c > 0 ? g / c : 0) }')"
    [ -n "$core" ] || { echo "certify-per-core: $t: certify printed no summary line:" >&2; tail -n 5 "$data/err" >&2; exit 1; }
    echo "$core" >>"$data/core$i"
    printf '%-6s %-40s %6s s wall %6sx per core  won %3s  candidates %5s  %6s s judged  cpu %6s s (sys %5s)  %5sx per cpu s\n' \
      "$([ $i = 0 ] && echo before || echo after)" "$t" "$wall" "$core" "$won" "$candidates" "$sim" "$cpu" "$sys" "$per_cpu"
  done
done
for i in 0 1; do
  printf '%-6s x real time per core: %s\n' "$([ $i = 0 ] && echo before || echo after)" \
    "$(sort -n "$data/core$i" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo " .. " hi }')"
done
