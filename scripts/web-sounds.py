#!/usr/bin/env python3
"""The browser page's sounds and exercise pictures, kept out of its content package so the first
frame waits for none of them.

Copies every .wav and .ogg under CONTENT, and every picture of the exercises (the PNGs under
common/pictures/ but those of ui/ and topics/, which the menus show at once), to OUT/content/: the
page fetches each there the first time the game asks for it. Writes LIST_JS, which the page links in
front of the game: per file its size and the bytes the game reads before it needs the rest (a WAV's
chunks but its samples, an Ogg stream's first page header, a PNG's signature and header chunk), from
which the page makes each file as it starts, zeros in place of the rest. Files are only written when
they change, and files no longer in CONTENT leave OUT/content. With --package-pictures, prints the
pictures left out, one a line, for the page build to exclude from its package.

Each FONT (a cut-down font of the families the settings offer beside DejaVu Sans) is left out of the
package too: copied to OUT/content/common/fonts/ and listed with nothing kept, so the page makes it
as zeros and fetches it when the game first asks for that family (engine/backend/sdl/TextCache.cpp
draws the family's texts in DejaVu Sans until then).

  web-sounds.py CONTENT OUT LIST_JS [FONT...]
  web-sounds.py --package-pictures CONTENT
"""
import base64
import json
import os
import shutil
import struct
import sys

SOUND_ENDINGS = ('.wav', '.ogg')  # exactly as the page build leaves them out of its package
OGG_KEPT = 64
PNG_KEPT = 33  # the signature and the IHDR chunk: the picture's size, read before decoding
PICTURES = 'common/pictures'
FONTS = 'common/fonts'
PACKAGED_PICTURE_FOLDERS = ('ui', 'topics')  # shown by the menus at once: they stay in the package


def fetched_pictures(content):
    """The exercise pictures the page fetches on first use, as paths relative to CONTENT."""
    root = os.path.join(content, PICTURES)
    found = []
    for folder in sorted(os.listdir(root)) if os.path.isdir(root) else []:
        if folder in PACKAGED_PICTURE_FOLDERS or not os.path.isdir(os.path.join(root, folder)):
            continue
        for name in sorted(os.listdir(os.path.join(root, folder))):
            if name.endswith('.png'):
                found.append(f'{PICTURES}/{folder}/{name}')
    return found


def kept_parts(data):
    """(offset, bytes) pieces that stay in the file made at start; the rest reads as zeros."""
    if data[:4] == b'RIFF' and data[8:12] == b'WAVE':
        at = 12
        while at + 8 <= len(data):
            cid, size = data[at:at + 4], struct.unpack('<I', data[at + 4:at + 8])[0]
            if cid == b'data':
                end = min(len(data), at + 8 + size + (size & 1))
                parts = [(0, data[:at + 8])]
                if end < len(data):
                    parts.append((end, data[end:]))
                return parts
            at += 8 + size + (size & 1)
        return [(0, data)]  # no samples found: kept whole, the game reports it as on the desktop
    if data[:4] == b'OggS':
        return [(0, data[:OGG_KEPT])]
    if data[:8] == b'\x89PNG\r\n\x1a\n':
        return [(0, data[:PNG_KEPT])]
    return [(0, data)]


def write_if_changed(path, data):
    try:
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + '.new', 'wb') as f:
        f.write(data)
    os.replace(path + '.new', path)


def list_file(content, out_content, rel, listed):
    with open(os.path.join(content, rel), 'rb') as f:
        data = f.read()
    write_if_changed(os.path.join(out_content, rel), data)
    listed['/content/' + rel] = {
        'size': len(data),
        'keep': [[at, base64.b64encode(part).decode('ascii')] for at, part in kept_parts(data)],
    }


def main():
    if len(sys.argv) == 3 and sys.argv[1] == '--package-pictures':
        for rel in fetched_pictures(sys.argv[2]):
            print(os.path.join(sys.argv[2], rel))
        return
    if len(sys.argv) < 4:
        sys.exit('usage: web-sounds.py CONTENT OUT LIST_JS [FONT...]  |  web-sounds.py --package-pictures CONTENT')
    content, out, list_js = sys.argv[1:4]
    out_content = os.path.join(out, 'content')
    listed, pictures, fonts = {}, {}, {}
    for font in sys.argv[4:]:
        with open(font, 'rb') as f:
            data = f.read()
        rel = FONTS + '/' + os.path.basename(font)
        write_if_changed(os.path.join(out_content, rel), data)
        fonts['/content/' + rel] = {'size': len(data), 'keep': []}
    for folder, dirs, files in os.walk(content):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOUND_ENDINGS):
                rel = os.path.relpath(os.path.join(folder, name), content).replace(os.sep, '/')
                list_file(content, out_content, rel, listed)
    for rel in fetched_pictures(content):
        list_file(content, out_content, rel, pictures)
    # Sounds of an earlier build that the content no longer has.
    if os.path.isdir(out_content):
        for folder, dirs, files in os.walk(out_content, topdown=False):
            for name in files:
                rel = os.path.relpath(os.path.join(folder, name), out_content).replace(os.sep, '/')
                if not any('/content/' + rel in kind for kind in (listed, pictures, fonts)):
                    os.remove(os.path.join(folder, name))
            if folder != out_content and not os.listdir(folder):
                os.rmdir(folder)
    text = ('// Made by scripts/web-sounds.py: the sounds and pictures the page fetches on first use.\n'
            'Module.askisiSoundFiles = ' + json.dumps(listed, ensure_ascii=False, separators=(',', ':')) + ';\n'
            'Module.askisiPictureFiles = ' + json.dumps(pictures, ensure_ascii=False, separators=(',', ':')) + ';\n'
            'Module.askisiFontFiles = ' + json.dumps(fonts, ensure_ascii=False, separators=(',', ':')) + ';\n')
    write_if_changed(list_js, text.encode('utf-8'))
    total = sum(v['size'] for v in listed.values())
    pictures_total = sum(v['size'] for v in pictures.values())
    fonts_total = sum(v['size'] for v in fonts.values())
    print(f'web-sounds: {len(listed)} sounds, {total // 1024} KB, {len(pictures)} pictures, '
          f'{pictures_total // 1024} KB, and {len(fonts)} fonts, {fonts_total // 1024} KB, fetched on first use')


if __name__ == '__main__':
    main()
