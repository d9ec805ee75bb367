#!/usr/bin/env python3
"""The browser page's sounds, kept out of its content package so the first frame waits for none.

Copies every .wav and .ogg under CONTENT to OUT/content/ (the page fetches each there the first time
it plays it) and writes LIST_JS, which the page links in front of the game: per file its size and
the bytes the game reads before playing it (a WAV's chunks but its samples, an Ogg stream's first
page header), from which the page makes each file as it starts, silence in place of the samples.
Files are only written when they change, and sounds no longer in CONTENT leave OUT/content.

  web-sounds.py CONTENT OUT LIST_JS
"""
import base64
import json
import os
import shutil
import struct
import sys

SOUND_ENDINGS = ('.wav', '.ogg')  # exactly as the page build leaves them out of its package
OGG_KEPT = 64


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


def main():
    if len(sys.argv) != 4:
        sys.exit('usage: web-sounds.py CONTENT OUT LIST_JS')
    content, out, list_js = sys.argv[1:]
    out_content = os.path.join(out, 'content')
    listed = {}
    for folder, dirs, files in os.walk(content):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOUND_ENDINGS):
                continue
            source = os.path.join(folder, name)
            rel = os.path.relpath(source, content).replace(os.sep, '/')
            with open(source, 'rb') as f:
                data = f.read()
            write_if_changed(os.path.join(out_content, rel), data)
            listed['/content/' + rel] = {
                'size': len(data),
                'keep': [[at, base64.b64encode(part).decode('ascii')] for at, part in kept_parts(data)],
            }
    # Sounds of an earlier build that the content no longer has.
    if os.path.isdir(out_content):
        for folder, dirs, files in os.walk(out_content, topdown=False):
            for name in files:
                rel = os.path.relpath(os.path.join(folder, name), out_content).replace(os.sep, '/')
                if '/content/' + rel not in listed:
                    os.remove(os.path.join(folder, name))
            if folder != out_content and not os.listdir(folder):
                os.rmdir(folder)
    text = ('// Made by scripts/web-sounds.py: the sounds the page fetches on first use.\n'
            'Module.askisiSoundFiles = ' + json.dumps(listed, ensure_ascii=False, separators=(',', ':')) + ';\n')
    write_if_changed(list_js, text.encode('utf-8'))
    total = sum(v['size'] for v in listed.values())
    print(f'web-sounds: {len(listed)} sounds, {total // 1024} KB, fetched on first use')


if __name__ == '__main__':
    main()
