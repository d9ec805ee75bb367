#!/usr/bin/env bash
# Makes every sound under content/common/sounds/: each picture's Greek word spoken by espeak-ng,
# the game's short effect sounds and the background music loop, all synthesised here.
#
#   scripts/make-sounds.sh            make everything (the same bytes on every run)
#   scripts/make-sounds.sh words      only the spoken words
#   scripts/make-sounds.sh effects    only the effect sounds
#   scripts/make-sounds.sh music      only the music loop
#   scripts/make-sounds.sh voice      only the spoken texts of the scenes
#
# The words are the file names of the pictures in content/common/pictures/ (all folders but ui/),
# so a picture a teacher adds gets its spoken word the next time this runs, and the words of
# content/common/words/words.tsv that have no picture. The spoken texts are
# every text a Zorbel.SpeakText reads in content/**/*.scene.json (its "text", or the TextLabel of
# its "label" object or of its own object), one clip each under sounds/voice/ named as
# game/matching/VoiceClip.cpp names it; clips no scene speaks any more are removed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
pictures="$root/content/common/pictures"
sounds="$root/content/common/sounds"
rate=22050

missing=()
command -v espeak-ng >/dev/null 2>&1 || missing+=(espeak-ng)
command -v sox >/dev/null 2>&1 || missing+=(sox libsox-fmt-base)
if ((${#missing[@]})); then
  echo "make-sounds: missing ${missing[*]}; install with: apt-get install ${missing[*]}" >&2
  exit 1
fi
if ! espeak-ng --voices=el | grep -qw el; then
  echo "make-sounds: espeak-ng has no Greek voice; install with: apt-get install espeak-ng-data" >&2
  exit 1
fi

what=${1:-all}
case "$what" in
  all | words | effects | music | voice) ;;
  *) echo "make-sounds: unknown part '$what' (words, effects, music or voice)" >&2; exit 2 ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# -R seeds sox's random numbers (dither) with a fixed value, so every run writes the same bytes.
sx() { sox -R -V1 "$@"; }

# ---------------------------------------------------------------------------------------------
# Spoken words.

# Every word to speak, NUL-separated and sorted: each picture's name, and the words of the word list
# that have no picture (days, months, numbers, letters, opposites) with the words they pair with.
spoken_words() {
  {
    find "$pictures" -mindepth 2 -name '*.png' -not -path '*/ui/*' -printf '%f\n' | sed 's/\.png$//'
    awk -F '\t' '!/^#/ && $1 != "topic" && $6 == "" { print $3; if ($1 == "opposites") print $5 }' \
      "$root/content/common/words/words.tsv"
  } | LC_ALL=C sort -u | tr '\n' '\0'
}

make_words() {
  local out="$sounds/words" count=0 word
  mkdir -p "$out"
  while IFS= read -r -d '' word; do
    # 140 words a minute is slow enough for a child to follow. The trim leaves a short lead-in and
    # tail so the word does not start with a click, and every word is brought to the same loudness.
    espeak-ng -v el -s 140 -w "$work/raw.wav" "$word"
    sx "$work/raw.wav" -r $rate -c 1 -b 16 "$out/$word.wav" \
      silence 1 0.01 0.2% reverse silence 1 0.01 0.2% reverse \
      gain -n -1 pad 0.04 0.08
    count=$((count + 1))
  done < <(spoken_words)
  echo "make-sounds: spoke $count words into ${out#"$root"/}"
}

# ---------------------------------------------------------------------------------------------
# Notes. A note is named like C5, F#4 or Bb3; hz turns it into a frequency.

hz() {
  local name=$1 letter=${1:0:1} rest=${1:1} semitone accidental=0
  case "$letter" in
    C) semitone=0 ;; D) semitone=2 ;; E) semitone=4 ;; F) semitone=5 ;;
    G) semitone=7 ;; A) semitone=9 ;; B) semitone=11 ;;
    *) echo "make-sounds: bad note '$name'" >&2; exit 1 ;;
  esac
  case "$rest" in
    \#*) accidental=1; rest=${rest:1} ;;
    b*) accidental=-1; rest=${rest:1} ;;
  esac
  awk -v m=$(((rest + 1) * 12 + semitone + accidental)) 'BEGIN { printf "%.3f", 440 * 2 ^ ((m - 69) / 12) }'
}

# tone OUT SECONDS WAVE NOTE VOLUME: a note that starts softly and dies away over its whole length,
# like a struck bell; its octave is mixed in quietly so sine tones do not sound hollow.
tone() {
  local out=$1 len=$2 wave=$3 f
  f=$(hz "$4")
  sx -n -r $rate -c 1 -b 16 "$work/a.wav" synth "$len" "$wave" "$f" fade q 0.006 "$len" "$len" vol "$5"
  sx -n -r $rate -c 1 -b 16 "$work/b.wav" synth "$len" sine "$(awk -v f="$f" 'BEGIN { print 2 * f }')" \
    fade q 0.004 "$len" "$len" vol "$(awk -v v="$5" 'BEGIN { print v * 0.25 }')"
  sx -m "$work/a.wav" "$work/b.wav" "$out"
}

# melody OUT WAVE VOLUME NOTE:SECONDS...: the notes one after another, each ringing for its length.
melody() {
  local out=$1 wave=$2 volume=$3 parts=() i=0 item
  shift 3
  for item in "$@"; do
    tone "$work/m$i.wav" "${item#*:}" "$wave" "${item%%:*}" "$volume"
    parts+=("$work/m$i.wav")
    i=$((i + 1))
  done
  sx "${parts[@]}" "$out"
}

# finish IN OUT: the common last step, one loudness for all effects, 16-bit mono at the game's rate.
finish() {
  sx "$1" -r $rate -c 1 -b 16 "$2" gain -n -3
}

# ---------------------------------------------------------------------------------------------
# Effect sounds, each between 0.1 and 1.2 seconds.

make_effects() {
  local out="$sounds/effects"
  mkdir -p "$out"

  # click: a tiny tick for ordinary buttons.
  sx -n -r $rate -c 1 -b 16 "$work/click.wav" synth 0.1 sine 1500 fade h 0.002 0.1 0.095
  finish "$work/click.wav" "$out/click.wav"

  # select: a short upward blip when the first card of a pair is picked.
  sx -n -r $rate -c 1 -b 16 "$work/select.wav" synth 0.18 sine 660:1100 fade q 0.01 0.18 0.14
  finish "$work/select.wav" "$out/select.wav"

  # correct: two bright rising chimes.
  melody "$work/correct.wav" sine 0.5 C6:0.12 G6:0.42
  finish "$work/correct.wav" "$out/correct.wav"

  # wrong: a soft low "uh-oh", two falling notes with the edge taken off.
  melody "$work/wrong_raw.wav" triangle 0.5 Eb4:0.18 Bb3:0.34
  sx "$work/wrong_raw.wav" "$work/wrong.wav" lowpass 1200
  finish "$work/wrong.wav" "$out/wrong.wav"

  # timeup: two quick ticks and a longer lower tone.
  melody "$work/timeup.wav" triangle 0.5 A5:0.14 A5:0.14 D5:0.6
  finish "$work/timeup.wav" "$out/timeup.wav"

  # levelup: a quick rising major arpeggio.
  melody "$work/levelup.wav" sine 0.5 C5:0.09 E5:0.09 G5:0.09 C6:0.4
  finish "$work/levelup.wav" "$out/levelup.wav"

  # victory: a little fanfare that ends on a ringing major chord.
  melody "$work/fanfare.wav" triangle 0.4 G5:0.11 C6:0.11 E6:0.11 G6:0.22
  tone "$work/c1.wav" 0.62 sine C6 0.3
  tone "$work/c2.wav" 0.62 sine E6 0.3
  tone "$work/c3.wav" 0.62 sine G6 0.3
  sx -m "$work/c1.wav" "$work/c2.wav" "$work/c3.wav" "$work/chord.wav"
  sx "$work/fanfare.wav" "$work/chord.wav" "$work/victory.wav"
  finish "$work/victory.wav" "$out/victory.wav"

  # gameover: four falling notes, the last one wobbling away.
  melody "$work/fall.wav" triangle 0.5 G4:0.22 F#4:0.22 F4:0.22
  tone "$work/last.wav" 0.5 triangle E4 0.5
  sx "$work/last.wav" "$work/last_wobble.wav" tremolo 6 50
  sx "$work/fall.wav" "$work/last_wobble.wav" "$work/gameover_raw.wav"
  sx "$work/gameover_raw.wav" "$work/gameover.wav" lowpass 1500
  finish "$work/gameover.wav" "$out/gameover.wav"

  echo "make-sounds: made 8 effect sounds in ${out#"$root"/}"
}

# ---------------------------------------------------------------------------------------------
# Music: four bars of C, Am, F and G at 80 beats a minute (12 s), a soft melody over a bass line
# and a quiet chord pad. Every part dies away within its own bar, so the loop joins without a click.

make_music() {
  local out="$sounds/music" beat=0.75 bar pads=() i=0 chord n
  mkdir -p "$out"
  b() { awk -v n="$1" -v b=$beat 'BEGIN { print n * b }'; }

  melody "$work/tune.wav" sine 0.3 \
    E5:"$(b 1)" G5:"$(b 1)" C6:"$(b 1)" G5:"$(b 1)" \
    A5:"$(b 1)" G5:"$(b 1)" E5:"$(b 2)" \
    F5:"$(b 1)" A5:"$(b 1)" G5:"$(b 1)" E5:"$(b 1)" \
    G5:"$(b 1)" F5:"$(b 1)" D5:"$(b 2)"

  melody "$work/bass.wav" triangle 0.3 \
    C3:"$(b 2)" G2:"$(b 2)" A2:"$(b 2)" E3:"$(b 2)" F2:"$(b 2)" C3:"$(b 2)" G2:"$(b 2)" D3:"$(b 2)"

  bar=$(b 4)
  for chord in "C4 E4 G4" "A3 C4 E4" "F3 A3 C4" "G3 B3 D4"; do
    local voices=()
    for n in $chord; do
      sx -n -r $rate -c 1 -b 16 "$work/p$i-$n.wav" synth "$bar" sine "$(hz "$n")" \
        fade q 0.4 "$bar" 1.2 vol 0.12
      voices+=("$work/p$i-$n.wav")
    done
    sx -m "${voices[@]}" "$work/pad$i.wav"
    pads+=("$work/pad$i.wav")
    i=$((i + 1))
  done
  sx "${pads[@]}" "$work/pad.wav"

  sx -m "$work/tune.wav" "$work/bass.wav" "$work/pad.wav" "$work/mix.wav" gain -n -6
  # OGG Vorbis keeps the loop small in the repository (quality 3 is plenty for soft tones); a sox
  # without the Vorbis writer gets a WAV instead. Only one of the two is kept, so scenes find one loop.
  if sox -h 2>/dev/null | grep -qw vorbis; then
    sx "$work/mix.wav" -r $rate -c 1 -C 3 "$out/loop.ogg"
    rm -f "$out/loop.wav"
    echo "make-sounds: made the music loop ${out#"$root"/}/loop.ogg"
  else
    sx "$work/mix.wav" -r $rate -c 1 -b 16 "$out/loop.wav"
    rm -f "$out/loop.ogg"
    echo "make-sounds: this sox cannot write OGG Vorbis (apt-get install libsox-fmt-base); made ${out#"$root"/}/loop.wav" >&2
  fi
}

# ---------------------------------------------------------------------------------------------
# Spoken texts of the scenes.

# Prints "NAME<TAB>TEXT" for every text a SpeakText reads, once each; the name rule is the one in
# game/matching/VoiceClip.cpp (readable letters, then the FNV-1a hash of the exact text).
spoken_texts() {
  python3 - "$root/content" <<'EOF'
import json, pathlib, sys

def clip_name(text):
    data = text.encode("utf-8")
    readable, gap = bytearray(), False
    for b in data:
        if b >= 0x80 or chr(b).isascii() and chr(b).isalnum():
            if gap and readable:
                readable += b"-"
            gap = False
            readable.append(b)
        else:
            gap = True
    if len(readable) > 40:
        cut = 40
        while cut > 0 and (readable[cut] & 0xC0) == 0x80:
            cut -= 1
        readable = readable[:cut].rstrip(b"-")
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    hexed = f"{h:08x}"
    return readable.decode("utf-8") + "-" + hexed if readable else hexed

def label_text(obj):
    for c in obj.get("components", []):
        if c.get("type") == "TextLabel":
            return c.get("text", "")
    return ""

def find(roots, path):
    found, level = None, roots
    for part in path.split("/"):
        found = next((o for o in level if o.get("name") == part), None)
        if found is None:
            return None
        level = found.get("children", [])
    return found

content = pathlib.Path(sys.argv[1])

def same_type(written, key):
    return written == key or written.split(".")[-1] == key.split(".")[-1]

def expand(objs, chain=()):
    """The objects with every template entry replaced by the template's objects, overrides applied
    (as the game loads them), so that a label placed by a shared screen is found."""
    out = []
    for o in objs:
        if "template" not in o:
            o = dict(o)
            o["children"] = expand(o.get("children", []), chain)
            out.append(o)
            continue
        path = o["template"]
        if path in chain:
            continue
        try:
            placed = json.loads((content / path).read_text(encoding="utf-8")).get("objects", [])
        except (ValueError, OSError):
            continue
        placed = expand(placed, chain + (path,))
        for where, change in (o.get("overrides") or {}).items():
            target = find(placed, where)
            if target is None or not isinstance(change, dict):
                continue
            for key, value in change.items():
                if key == "components":
                    for ctype, fields in value.items():
                        for c in target.get("components", []):
                            if same_type(c.get("type", ""), ctype):
                                c.update(fields)
                elif key == "addComponents":
                    target.setdefault("components", []).extend(value)
                elif key == "addChildren":
                    target.setdefault("children", []).extend(value)
                elif key == "rect":
                    target.setdefault("rect", {}).update(value)
                else:
                    target[key] = value
        out.extend(expand(placed, chain + (path,)))  # what the overrides added
    return out

seen = {}
for f in sorted(content.rglob("*.scene.json")):
    try:
        roots = expand(json.loads(f.read_text(encoding="utf-8")).get("objects", []))
    except (ValueError, OSError) as e:
        print(f"make-sounds: {f}: skipped, not readable JSON ({e})", file=sys.stderr)
        continue
    def walk(objs):
        for o in objs:
            for c in o.get("components", []):
                if c.get("type") != "Zorbel.SpeakText":
                    continue
                text = c.get("text", "")
                if not text:
                    target = find(roots, c["label"]) if c.get("label") else o
                    text = label_text(target) if target else ""
                if text:
                    seen.setdefault(clip_name(text), text)
            walk(o.get("children", []))
    walk(roots)
for name, text in sorted(seen.items()):
    print(f"{name}\t{text}")
EOF
}

make_voice() {
  local out="$sounds/voice" count=0 name text
  mkdir -p "$out"
  : >"$work/kept"
  while IFS=$'\t' read -r name text; do
    # A little slower than the words: an instruction is a whole sentence for a young listener.
    espeak-ng -v el -s 130 -w "$work/raw.wav" "$text"
    # Mono at 16 kHz keeps a sentence near 100 KB and is plenty for speech.
    sx "$work/raw.wav" -r 16000 -c 1 -b 16 "$out/$name.wav" \
      silence 1 0.01 0.2% reverse silence 1 0.01 0.2% reverse \
      gain -n -1 pad 0.04 0.08
    echo "$name.wav" >>"$work/kept"
    count=$((count + 1))
  done < <(spoken_texts)
  local f
  for f in "$out"/*.wav; do
    [[ -e "$f" ]] || continue
    grep -qxF "$(basename "$f")" "$work/kept" || { rm -f "$f"; echo "make-sounds: removed ${f#"$root"/}, no scene speaks it"; }
  done
  echo "make-sounds: spoke $count texts into ${out#"$root"/}"
}

case "$what" in
  voice) make_voice ;;
  words) make_words ;;
  effects) make_effects ;;
  music) make_music ;;
  all) make_words; make_effects; make_music; make_voice ;;
esac
