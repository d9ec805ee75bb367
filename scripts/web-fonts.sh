#!/usr/bin/env bash
# The page's fonts: every font of FONT_DIR cut down to the characters the game can show, so the page
# downloads a third of their bytes. Kept: Latin with its Western and Central European letters, Greek
# with the polytonic letters, punctuation, currency, arrows, mathematical signs, numbers in circles,
# boxes, shapes, symbols and dingbats, and every character of the content's scene files; kerning,
# layout features and hinting stay as they are, so a kept letter draws exactly as from the whole
# font. The desktop build uses the whole fonts.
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
ranges="U+0020-007E,U+00A0-017F,U+0370-03FF,U+1F00-1FFF,U+2000-206F,U+20A0-20CF,U+2100-214F,U+2190-22FF"
ranges+=",U+2460-24FF,U+2500-27BF,U+FFFD"
mkdir -p "$out"
rm -f "$out"/*.ttf "$out"/*.otf
texts=$out/content-text.txt
find "$content" -name '*.json' ! -name '*.schema.json' -print0 | sort -z | xargs -0 cat >"$texts"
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
