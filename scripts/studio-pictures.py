#!/usr/bin/env python3
"""The studio's picture library: every picture an exercise may name (content/common/pictures/, but
the menu's own ui/ and topics/ folders), by its Greek word, as the JSON list the studio page searches.

    scripts/studio-pictures.py CONTENT_DIR OUT.json
"""
import json
import os
import sys
import unicodedata


def main(content, out):
    root = os.path.join(content, 'common', 'pictures')
    pictures = []
    for folder in sorted(os.listdir(root)):
        if folder in ('ui', 'topics') or not os.path.isdir(os.path.join(root, folder)):
            continue
        for name in sorted(os.listdir(os.path.join(root, folder))):
            if not name.endswith('.png'):
                continue
            # The path as scene files and exercise data name it (NFC, as the files are named).
            word = unicodedata.normalize('NFC', name[:-4])
            pictures.append({'word': word, 'folder': folder,
                             'path': 'common/pictures/%s/%s' % (folder, unicodedata.normalize('NFC', name))})
    text = json.dumps({'pictures': pictures}, ensure_ascii=False, indent=0) + '\n'
    old = open(out, encoding='utf-8').read() if os.path.exists(out) else None
    if old != text:
        with open(out + '.new', 'w', encoding='utf-8') as f:
            f.write(text)
        os.replace(out + '.new', out)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
