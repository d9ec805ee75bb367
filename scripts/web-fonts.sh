#!/usr/bin/env bash
# The page's fonts: every font of FONT_DIR cut down to the characters the game can show, so the page
# downloads a fifth of their bytes. Kept: Latin with its Western and Central European letters (a
# learner's name may be typed with them), every Greek letter of the monotonic system with tonos and
# dialytika, the general punctuation (dashes, quotation marks, the ellipsis), the euro and the minus
# sign, and every character of the content's scene files and of the game's own
# texts (its sources); kerning, layout features and hinting stay as they are, so a kept letter
# draws exactly as from the whole font. The desktop build uses the whole fonts.
# tests/web/fonts.py checks that every text of the content and the game is in the cut fonts.
#   scripts/web-fonts.sh FONT_DIR CONTENT_DIR OUT_DIR [FONT_FILE...]
# FONT_FILEs (the system's OpenDyslexic and Gentium Plus, which content does not carry) are cut down
# beside them.
set -euo pipefail
fonts=${1:?font folder}
content=${2:?content folder}
out=${3:?output folder}
command -v pyftsubset >/dev/null || {
  echo "web-fonts: pyftsubset not found: install fonttools (scripts/install-deps.sh)" >&2
  exit 1
}
root=$(cd "$(dirname "$0")/.." && pwd)
ranges="U+0020-007E,U+00A0-017F,U+0370-03FF,U+2010-2027,U+2030-203A,U+20AC,U+2212,U+FFFD"
mkdir -p "$out"
rm -f "$out"/*.ttf "$out"/*.otf
texts=$out/content-text.txt
{
  find "$content" -name '*.json' ! -name '*.schema.json' -print0
  find "$root/game" "$root/engine" "$root/app" \( -name '*.cpp' -o -name '*.h' \) -print0
} | sort -z | xargs -0 cat >"$texts"
found=0
for font in "$fonts"/*.ttf "$fonts"/*.otf "${@:4}"; do
  [ -f "$font" ] || continue
  found=1
  pyftsubset "$font" --unicodes="$ranges" --text-file="$texts" --layout-features='*' --notdef-outline \
    --name-IDs='*' --name-languages='*' --output-file="$out/$(basename "$font").new" 2>"$out/subset.log" || {
    cat "$out/subset.log" >&2
    echo "web-fonts: could not cut down $font" >&2
    exit 1
  }
  mv "$out/$(basename "$font").new" "$out/$(basename "$font")"
done
rm -f "$texts" "$out/subset.log"
[ "$found" = 1 ] || {
  echo "web-fonts: no .ttf or .otf font in $fonts" >&2
  exit 1
}
