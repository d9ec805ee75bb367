#!/usr/bin/env bash
# Frame and start-up times of askisi's windowed player beside the two peer programs (a LÖVE and a
# Godot 3 program drawing the same load) under Xvfb with Mesa's software GL, 1280x720, vsync off.
# The load: N buttons, each a tinted picture + Button + a Greek label, and a timer bar; the askisi
# scenes come from the peers' own generator (askisi-scenes.py). The runs are interleaved (every
# engine once per round), and each figure is the median of ROUNDS rounds.
# Idle: the CPU time (user + system, every thread, from /proc/PID/stat) each program takes over
# IDLE_SECONDS with nothing moved, after 2 s to start, in % of one core: askisi's start menu as a
# learner starts it (vsync and pacing on), each peer's 16-button screen as it runs by itself.
#
# Usage: bench/peers.sh [N ...]            (default 16 1000 10000)
# Environment: ASKISI   the askisi executable (default build/app/askisi)
#              PEERS    the peers' folder (default ../shared/peers beside the project)
#              ROUNDS   rounds per figure (default 5)
#              OUT      where the generated scenes go (default build/peers)
#              IDLE_SECONDS  the idle measurement's length (default 10)
# Installs love, godot3, xvfb and xauth with apt-get when one is missing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
ASKISI=${ASKISI:-build/app/askisi}
PEERS=${PEERS:-$root/../shared/peers}
ROUNDS=${ROUNDS:-5}
OUT=${OUT:-build/peers}
IDLE_SECONDS=${IDLE_SECONDS:-10}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(16 1000 10000)

[ -x "$ASKISI" ] || { echo "peers.sh: no askisi executable at $ASKISI (build it, or set ASKISI=)" >&2; exit 1; }
[ -f "$PEERS/askisi-scenes.py" ] || { echo "peers.sh: no peer programs in $PEERS (set PEERS=)" >&2; exit 1; }

missing=()
command -v love >/dev/null || missing+=(love)
command -v godot3 >/dev/null || missing+=(godot3)
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v xauth >/dev/null || missing+=(xauth)
if [ ${#missing[@]} -gt 0 ]; then
  echo "peers.sh: installing ${missing[*]}" >&2
  sudo_=""; [ "$(id -u)" -eq 0 ] || sudo_=sudo
  DEBIAN_FRONTEND=noninteractive $sudo_ apt-get install -y -q "${missing[@]}" >&2
fi

python3 "$PEERS/askisi-scenes.py" "$OUT" "${sizes[@]}" >/dev/null

# One X server for every run, so that its own start is in no figure.
tmp=$(mktemp -d)
source "$root/scripts/xvfb.sh"
trap 'stop_xvfb; rm -rf "$tmp"' EXIT
start_xvfb "$tmp" || exit 1
export LIBGL_ALWAYS_SOFTWARE=1

frames_for() { if [ "$1" -ge 10000 ]; then echo 100; else echo 300; fi; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" | head -n1; }

# Each prints one figure in ms (empty when the run failed).
askisi_frame() {
  timeout 300 "$ASKISI" play --content "$OUT/content-pic-$1" --start "PERF_pic_$1" --data "$tmp/data" \
    --frames "$(frames_for "$1")" --no-vsync --timings 2>/dev/null | grep '^askisi frames' | field mean_ms
}
love_frame() {
  timeout 300 love "$PEERS/love-ui" "$1" "$(frames_for "$1")" 2>/dev/null | grep '^love' | field ms_per_frame
}
godot_frame() {
  timeout 300 godot3 --path "$PEERS/godot-ui" --audio-driver Dummy -- --n "$1" --frames "$(frames_for "$1")" \
    2>/dev/null | grep '^godot' | field ms_per_frame
}
# Start: from launching the process to its exit after its first frame (the same for all three).
# askisi starts with the game's own start menu; the peers with their 16 buttons.
askisi_start() {
  local t0; t0=$(now_ms)
  timeout 60 "$ASKISI" play --content content --start CS_StartMenu --data "$tmp/data" --frames 1 --no-vsync \
    --timings >"$tmp/askisi-start" 2>/dev/null || return 0
  echo $(($(now_ms) - t0))
  field first_frame_ms <"$tmp/askisi-start" >"$tmp/askisi-first"
}
love_start() {
  local t0; t0=$(now_ms)
  timeout 60 love "$PEERS/love-ui" 16 1 >/dev/null 2>&1 || return 0
  echo $(($(now_ms) - t0))
}
godot_start() {
  local t0; t0=$(now_ms)
  timeout 60 godot3 --path "$PEERS/godot-ui" --audio-driver Dummy -- --n 16 --frames 1 >/dev/null 2>&1 || return 0
  echo $(($(now_ms) - t0))
}

# Idle: % of one core over IDLE_SECONDS, measured from outside alike for all three.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
idle_of() {  # command...
  local pid a b t0 t1 hz
  hz=$(getconf CLK_TCK)
  "$@" >/dev/null 2>&1 &
  pid=$!
  sleep 2
  a=$(ticks "$pid"); t0=$(date +%s%N)
  sleep "$IDLE_SECONDS"
  b=$(ticks "$pid"); t1=$(date +%s%N)
  kill -TERM "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  [ -n "$a" ] && [ -n "$b" ] || return 0
  awk -v a="$a" -v b="$b" -v hz="$hz" -v ns=$((t1 - t0)) 'BEGIN {printf "%.2f", 100 * (b - a) / hz / (ns / 1e9)}'
}
askisi_idle() { idle_of "$ASKISI" play --content content --start CS_StartMenu --data "$tmp/data"; }
love_idle() { idle_of love "$PEERS/love-ui" 16 100000000; }
godot_idle() { idle_of godot3 --path "$PEERS/godot-ui" --audio-driver Dummy -- --n 16 --frames 100000000; }

declare -A got
for round in $(seq "$ROUNDS"); do
  echo "round $round of $ROUNDS" >&2
  for n in "${sizes[@]}"; do
    for e in askisi love godot; do got[$e,$n]+="$("${e}_frame" "$n") "; done
  done
  for e in askisi love godot; do got[$e,start]+="$("${e}_start") "; done
  for e in askisi love godot; do got[$e,idle]+="$("${e}_idle") "; done
  got[askisi,first]+="$(cat "$tmp/askisi-first" 2>/dev/null) "
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END {if (NR) print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
# The lowest and highest of the rounds, "lo–hi".
spread() { tr ' ' '\n' | grep . | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {if (NR) printf "%s–%s", lo, hi}'; }
row() {  # label key unit
  local a l g best ratio
  a=$(median <<<"${got[askisi,$2]}"); l=$(median <<<"${got[love,$2]}"); g=$(median <<<"${got[godot,$2]}")
  best=$(printf '%s\n' "$l" "$g" | grep . | sort -g | head -n1)
  ratio="-"
  [ -n "$a" ] && [ -n "$best" ] && ratio=$(awk -v a="$a" -v b="$best" 'BEGIN {printf "%.2f", a / b}')
  printf '| %s | %s%s | %s%s | %s%s | %s |\n' "$1" "${a:-failed}" "$3" "${l:-failed}" "$3" "${g:-failed}" "$3" "$ratio"
}
echo
echo "| ms per frame (median of $ROUNDS) | askisi | LÖVE | Godot | askisi ÷ best peer |"
echo "|---|---|---|---|---|"
for n in "${sizes[@]}"; do row "$(sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$n") buttons" "$n" ""; done
row "start to the menu's first frame" start " ms"
row "idle, % of one core over ${IDLE_SECONDS} s" idle " %"
first=$(median <<<"${got[askisi,first]}")
echo
echo "start: launch to exit after the first frame; askisi's own count from main() to its first frame: ${first:-?} ms"
echo "idle spread over the rounds: askisi $(spread <<<"${got[askisi,idle]}") %, LÖVE $(spread <<<"${got[love,idle]}") %, Godot $(spread <<<"${got[godot,idle]}") %"
echo "idle: askisi's start menu with vsync and pacing on (it draws only what changes); the peers' 16 buttons as they run (vsync off, a moving bar)"
echo "askisi: $ASKISI; sound: ${SDL_AUDIODRIVER:-the default SDL audio driver}"
