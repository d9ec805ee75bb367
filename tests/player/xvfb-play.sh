#!/usr/bin/env bash
# `askisi play` in a virtual X server, driven by real mouse clicks and key presses (xdotool): the
# learner turns the sound off on the start menu, walks to the name entry with the arrow keys and
# Return, clicks into the name field, types a Greek name (two Backspaces at once mend a typo) and
# saves it with the button.
# What the game stored is read back from its preference store with sqlite3.
#
#   tests/player/xvfb-play.sh ASKISI_EXE WORK_DIR      (run from the repository's root)
#
# It starts a virtual X server with a 1280x720 screen and itself again inside it; the window opens at that size,
# so window pixels are the scene's reference pixels (origin top-left for xdotool).
set -euo pipefail

exe=${1:?usage: xvfb-play.sh ASKISI_EXE WORK_DIR}
work=${2:?usage: xvfb-play.sh ASKISI_EXE WORK_DIR}

if [ -z "${ASKISI_XVFB_INNER:-}" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  source "$(dirname "$0")/../../scripts/xvfb.sh"
  trap stop_xvfb EXIT
  status=0
  if start_xvfb "$work"; then
    # The outer timeout ends a session that hangs anyway.
    ASKISI_XVFB_INNER=1 XVFB_PID=$XVFB_PID timeout 85 bash "$0" "$exe" "$work" || status=$?
  else
    status=1
  fi
  if [ "$status" -ne 0 ]; then
    echo "--- game output ($work/play.log):"
    cat "$work/play.log" 2>/dev/null || true
    echo "--- Xvfb ($work/xvfb.log):"
    cat "$work/xvfb.log" 2>/dev/null || true
  fi
  exit "$status"
fi

source "$(dirname "$0")/../../scripts/xvfb.sh"
data="$work/data"
prefs="$data/preferences.sqlite"
pid=

fail() {
  echo "FAIL: $*" >&2
  xvfb_alive || echo "FAIL: and the X server is gone (pid ${XVFB_PID:-?})" >&2
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}

# A stored preference's value, or nothing while it is not there (or the store is not yet made).
pref() {
  [ -f "$prefs" ] || return 0
  sqlite3 -readonly "$prefs" "select value from prefs where key = '$1'" 2>/dev/null || true
}

# Waits up to 5 seconds for a preference to meet an SQL condition on its value ("value = 0").
wait_pref() {
  local key=$1 condition=$2 held=
  for _ in $(seq 50); do
    if [ -f "$prefs" ]; then
      held=$(sqlite3 -readonly "$prefs" "select count(*) from prefs where key = '$key' and $condition" \
        2>/dev/null || true)
    fi
    [ "$held" = 1 ] && { echo "ok: $key: $condition (stored: $(pref "$key"))"; return 0; }
    sleep 0.1
  done
  fail "the preference $key is '$(pref "$key")', expected $condition"
}

# What the player last wrote about itself ($ASKISI_PLAY_STATE): `state scene`, `state selected`,
# `state typing`, `state text` (the selected field's).
state() { sed -n "s/^$1 //p" "$work/state" 2>/dev/null || true; }
# Waits up to 20 seconds (a machine busy with parallel tests is slow, never this slow) for the
# player to say `key` is `value`.
wait_state() {
  local key=$1 value=$2
  for _ in $(seq 400); do
    [ "$(state "$key")" = "$value" ] && { echo "ok: $key: $value"; return 0; }
    kill -0 "$pid" 2>/dev/null || fail "askisi play ended while waiting for $key $value"
    sleep 0.05
  done
  fail "the player's $key is '$(state "$key")', expected '$value'"
}
# One key press, then the selection it moved: each press must be seen by the game on its own (two
# presses within one frame would count as one).
press() {
  local before
  before=$(state selected)
  xdotool key --delay 150 "$1"
  for _ in $(seq 400); do
    [ "$(state selected)" != "$before" ] && { echo "ok: $1 selects $(state selected)"; return 0; }
    sleep 0.05
  done
  fail "$1 did not move the selection from '$before'"
}

# Window-relative moves and clicks; keys go to the window under the pointer (there is no window
# manager, so X gives the focus to whatever the pointer is over). --sync returns once the pointer is
# there, so the click lands where it was sent.
click_at() {
  xdotool mousemove --window "$wid" --sync "$1" "$2" click 1
}

# The Greek letters typed below get keys of their own before the game starts, so that typing them
# changes no key's meaning. A letter without a key of its own is typed by xdotool through a spare key
# bound for that press and unbound right after it; a game that reads the press after that (a busy
# machine) finds no letter on the key, or the next letter's (it typed 'Εέένη' for 'Ελένη', and lost
# letters). The server keeps the binding only because it runs with -noreset (scripts/xvfb.sh):
# xmodmap is the only client here, and a server that reset as it left would undo it.
spare=($(xmodmap -pke | awk 'NF == 3 {print $2}' | tail -n 7))
[ ${#spare[@]} -eq 7 ] || fail "the X keymap has no 7 spare keys for the Greek letters"
letters=("Greek_epsilon Greek_EPSILON" "Greek_lamda Greek_LAMDA" "Greek_epsilonaccent Greek_EPSILONaccent"
  "Greek_nu Greek_NU" "Greek_eta Greek_ETA" "Greek_xi Greek_XI" "Greek_psi Greek_PSI")
for i in "${!letters[@]}"; do
  xmodmap -e "keycode ${spare[$i]} = ${letters[$i]}"
done
keymap=$(xmodmap -pke)
for i in "${!letters[@]}"; do
  line=$(grep "^keycode *${spare[$i]} =" <<<"$keymap" || true)
  [[ "$line" == *"= ${letters[$i]}"* ]] || fail "the key ${spare[$i]} did not keep ${letters[$i]}: $line"
done

# Sound stays off in the player: no device is needed and nothing is heard.
# Under the sanitizer build, the X, D-Bus and GL libraries SDL loads keep allocations to the end
# that LeakSanitizer reports (some in unloaded modules it cannot name); our own code's leaks are
# checked by the unit tests, which draw offscreen without them.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy ASKISI_PLAY_STATE="$work/state" "$exe" play --content content --start CS_StartMenu --data "$data" >"$work/play.log" 2>&1 &
pid=$!

wid=$(timeout 40 xdotool search --sync --onlyvisible --name '^askisi$' | head -n 1) || true
[ -n "$wid" ] || fail "no window named askisi appeared within 40 s"
kill -0 "$pid" 2>/dev/null || fail "askisi play ended at once"
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "window $wid at $X,$Y size ${WIDTH}x$HEIGHT"
[ "$WIDTH" -eq 1280 ] && [ "$HEIGHT" -eq 720 ] || fail "the window is ${WIDTH}x$HEIGHT, not 1280x720"

# The start menu is in play and has stored the sound as on, as it does when it starts.
wait_state scene CS_StartMenu
wait_pref SoundVolume "value = 1"

# 1. The sound toggle (top right, the speaker above "Ήχος") turns the music off and stores it.
click_at 1205 70
wait_pref SoundVolume "value = 0"
wait_state selected Canvas/SoundToggle

# 2. Keys alone into the name entry. The click left the selection on the sound toggle; Down walks
# the last column of topic tiles (four rows) into the row of the learner's own buttons below them,
# and Left along that row reaches "Όνομά σου", its first (each press moves the selection, a
# speaker button on the way or a button); Return presses it, and the name entry loads after the
# button's delay.
for k in Down Down Down Down Down; do
  press "$k"
done
for _ in $(seq 10); do
  [ "$(state selected)" = Canvas/RC_NameEntry ] && break
  press Left
done
wait_state selected Canvas/RC_NameEntry
xdotool key Return
wait_state scene RC_NameEntry

# 3. Click into the name field, type, take two letters back with two Backspaces sent at once
# (within one frame: each must count), and save with the Save button.
click_at 640 320
wait_state typing 1
# A letter at a time, each seen in the field before the next is sent.
typed=
for letter in Ε λ έ ν η ξ ψ; do
  typed+=$letter
  xdotool type --delay 80 "$letter"
  wait_state text "$typed"
done
xdotool key --delay 0 BackSpace BackSpace
wait_state text "Ελένη"
click_at 640 450
wait_pref tutorialTextKeyName "value = 'Ελένη'"

# 4. Close the player the way a window manager asks (SIGTERM is SDL's quit event); it must end
# cleanly and soon.
kill -TERM "$pid"
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  fail "askisi play did not end within 5 s of SIGTERM"
fi
code=0
wait "$pid" || code=$?
pid=
[ "$code" -eq 0 ] || fail "askisi play exited with $code"
echo "ok: askisi play ended with 0"
