#!/usr/bin/python3
"""Every text the page can show is drawable with the page's cut-down fonts (scripts/web-fonts.sh):
each character of the content's scene files and of the game's own string literals
is in DejaVu Sans, regular and bold, and every letter of the monotonic Greek alphabet (tonos and
dialytika included) is in every cut font that has Greek at all. A missing character is named with
the first file that uses it.

  tests/web/fonts.py PAGE_FONT_DIR REPO
"""
import glob
import json
import os
import re
import sys
import unicodedata

from fontTools.ttLib import TTFont

GREEK = [chr(c) for c in range(0x0386, 0x03CF) if unicodedata.category(chr(c)).startswith('L')]
# Not drawn as glyphs: the layout handles them (line breaks, joiners, variation selectors).
UNDRAWN = set('\n\r\t\u200b\u200c\u200d\u2060\ufe0e\ufe0f')
STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def json_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from json_strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from json_strings(v)


def texts(repo):
    """(file, text) for every text the game may show."""
    content = os.path.join(repo, 'content')
    for f in sorted(glob.glob(os.path.join(content, '**', '*.json'), recursive=True)):
        if f.endswith('.schema.json'):
            continue
        with open(f, encoding='utf-8') as fh:
            for s in json_strings(json.load(fh)):
                yield f, s
    for folder in ('game', 'engine', 'app'):
        for f in sorted(glob.glob(os.path.join(repo, folder, '**', '*.*'), recursive=True)):
            if f.endswith(('.cpp', '.h')):
                with open(f, encoding='utf-8') as fh:
                    for m in STRING.finditer(fh.read()):
                        yield f, m.group(1)


def main():
    fonts_dir, repo = sys.argv[1:3]
    used = {}
    for f, text in texts(repo):
        for ch in text:
            if ch not in UNDRAWN and ord(ch) >= 0x20:
                used.setdefault(ch, os.path.relpath(f, repo))
    cmaps = {}
    for f in sorted(glob.glob(os.path.join(fonts_dir, '*.[ot]tf'))):
        cmaps[os.path.basename(f)] = set(TTFont(f).getBestCmap())
    failures = []
    for name in ('DejaVuSans.ttf', 'DejaVuSans-Bold.ttf'):
        if name not in cmaps:
            failures.append(f'{fonts_dir}: no {name}')
            continue
        for ch, where in sorted(used.items()):
            if ord(ch) not in cmaps[name]:
                failures.append(f'{name}: no U+{ord(ch):04X} {unicodedata.name(ch, "?")} ({ch}), used in {where}')
    for name, cmap in cmaps.items():
        if ord('α') not in cmap:
            continue  # a Latin-only family: the game draws Greek texts in DejaVu Sans there
        missing = [c for c in GREEK if ord(c) not in cmap]
        if missing:
            failures.append(f'{name}: Greek letters missing: {"".join(missing)}')
    if failures:
        print('\n'.join(failures))
        sys.exit(1)
    print(f'fonts: {len(used)} characters of the content and the game in {", ".join(sorted(cmaps))}; '
          f'the {len(GREEK)} Greek letters in every Greek font')


if __name__ == '__main__':
    main()
