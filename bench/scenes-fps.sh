#!/usr/bin/env bash
# Frame times of every shipped scene in the windowed player, under Xvfb with Mesa's software GL at
# 1280x720, vsync off: the median and the 99th percentile of FRAMES frames, and whether the slowest
# 1 % still make 60 frames a second (16.7 ms). The scenes play untouched from their first frame, so
# the figure covers their start: entrance animations, the clock, music.
#
# Usage: bench/scenes-fps.sh
# Environment: ASKISI  the askisi executable (default build/app/askisi)
#              FRAMES  frames per scene (default 300)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
ASKISI=${ASKISI:-build/app/askisi}
FRAMES=${FRAMES:-300}
[ -x "$ASKISI" ] || { echo "scenes-fps.sh: no askisi executable at $ASKISI (build it, or set ASKISI=)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "scenes-fps.sh: Xvfb is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

tmp=$(mktemp -d)
source "$root/scripts/xvfb.sh"
trap 'stop_xvfb; rm -rf "$tmp"' EXIT
start_xvfb "$tmp" || exit 1
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" | head -n1; }

echo "| scene | median ms | p99 ms | 60 fps at p99 |"
echo "|---|---|---|---|"
slow=0
for file in $(find content -name '*.scene.json' | sort); do
  scene=$(basename "$file" .scene.json)
  out=$(timeout 120 "$ASKISI" play --content content --start "$scene" --data "$tmp/data-$scene" \
    --frames "$FRAMES" --no-vsync --timings 2>/dev/null | grep '^askisi frames' || true)
  if [ -z "$out" ]; then
    echo "| $scene | – | – | did not run |"
    slow=$((slow + 1))
    continue
  fi
  median=$(field median_ms <<<"$out")
  p99=$(field p99_ms <<<"$out")
  verdict=$(awk -v p="$p99" 'BEGIN { print (p <= 1000 / 60 ? "yes" : "no") }')
  [ "$verdict" = yes ] || slow=$((slow + 1))
  echo "| $scene | $median | $p99 | $verdict |"
done
echo
echo "scenes below 60 fps at p99 (or not run): $slow"
