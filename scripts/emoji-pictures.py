#!/usr/bin/python3
"""Takes the word list's emoji pictures from the installed colour emoji font into
content/common/pictures/<topic>/<word>.png.

    scripts/emoji-pictures.py            every picture of content/common/words/words.tsv
    scripts/emoji-pictures.py --only W   the pictures whose word contains W
    scripts/emoji-pictures.py --sheet F  also a contact sheet of every picture with its word (for looking)

The font's colour table holds each picture as a PNG at one size; it is copied as it is onto a square
transparent canvas (no scaling, so the same bytes on every run and nothing blurred). Sequences joined by
U+200D (a doctor, a teacher) are the font's ligatures, found through its substitution table.
Needs Debian's fonts-noto-color-emoji, python3-fonttools and python3-pil (scripts/install-deps.sh does not
install them: playing and testing need only the PNGs, which are committed).
"""
import argparse
import io
import pathlib
import sys

FONT = pathlib.Path('/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf')
ROOT = pathlib.Path(__file__).resolve().parent.parent
WORDS = ROOT / 'content/common/words/words.tsv'
PICTURES = ROOT / 'content/common/pictures'


def read_words():
    rows = []
    for n, line in enumerate(WORDS.read_text(encoding='utf-8').splitlines(), 1):
        if not line or line.startswith('#'):
            continue
        cells = line.split('\t')
        if cells[0] == 'topic':
            header = cells
            continue
        if len(cells) != len(header):
            sys.exit(f'{WORDS}:{n}: expected {len(header)} tab-separated cells, found {len(cells)}')
        rows.append(dict(zip(header, cells), line=n))
    return rows


class EmojiFont:
    def __init__(self, path):
        from fontTools.ttLib import TTFont
        self.font = TTFont(str(path))
        self.cmap = self.font.getBestCmap()
        self.strike = self.font['CBDT'].strikeData[0]
        self.ligatures = {}
        for lookup in self.font['GSUB'].table.LookupList.Lookup:
            for sub in lookup.SubTable:
                if sub.LookupType == 7:  # an extension: the real subtable is inside
                    sub = sub.ExtSubTable
                if getattr(sub, 'LookupType', None) != 4:
                    continue
                for first, ligs in sub.ligatures.items():
                    for lig in ligs:
                        self.ligatures[(first, *lig.Component)] = lig.LigGlyph

    def glyph(self, text):
        """The glyph of one emoji (a code point, or a sequence the font joins), or None."""
        points = [ord(c) for c in text]
        # A variation selector the font does not map asks for the colour form it draws anyway.
        points = [p for p in points if p != 0xFE0F or p in self.cmap]
        if any(p not in self.cmap for p in points):
            return None
        glyphs = tuple(self.cmap[p] for p in points)
        if len(glyphs) == 1:
            return glyphs[0]
        return self.ligatures.get(glyphs)

    def png(self, text):
        name = self.glyph(text)
        if name is None or name not in self.strike:
            return None
        return self.strike[name].imageData


def drawn_picture(word):
    """The picture scripts/make-pictures.py drew for a word, in whichever folder it lives."""
    found = sorted(p for p in PICTURES.glob(f'*/{word}.png') if p.parent.name != 'ui')
    return found[0] if found else None


def square(png_bytes):
    from PIL import Image
    picture = Image.open(io.BytesIO(png_bytes)).convert('RGBA')
    side = max(picture.size)
    canvas = Image.new('RGBA', (side, side), (0, 0, 0, 0))
    canvas.paste(picture, ((side - picture.width) // 2, (side - picture.height) // 2))
    out = io.BytesIO()
    canvas.save(out, format='PNG', optimize=True)
    return out.getvalue()


def contact_sheet(entries, path):
    from PIL import Image, ImageDraw, ImageFont
    cell, cols = 170, 10
    rows = (len(entries) + cols - 1) // cols
    sheet = Image.new('RGB', (cols * cell, rows * cell), 'white')
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.truetype('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', 15)
    for i, (word, file) in enumerate(entries):
        x, y = (i % cols) * cell, (i // cols) * cell
        picture = Image.open(file).convert('RGBA')
        picture.thumbnail((130, 130))
        sheet.paste(picture, (x + (cell - picture.width) // 2, y + 4), picture)
        draw.text((x + cell // 2, y + cell - 22), word, fill='black', font=font, anchor='mm')
    sheet.save(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--only', default='')
    parser.add_argument('--sheet')
    args = parser.parse_args()
    if not FONT.exists():
        sys.exit(f'{FONT} not found: apt-get install fonts-noto-color-emoji')
    font = EmojiFont(FONT)
    made, problems, sheet = 0, [], []
    for row in read_words():
        picture = row['picture']
        if picture in ('', 'drawn') or args.only not in row['word']:
            if picture == 'drawn':
                drawn = drawn_picture(row['word'])
                if drawn is None:
                    problems.append(f"{WORDS}:{row['line']}: no drawn picture {row['word']}.png under {PICTURES}")
                else:
                    sheet.append((row['word'], drawn))
            continue
        data = font.png(picture)
        if data is None:
            problems.append(f"{WORDS}:{row['line']}: the font has no picture for {row['word']} "
                            f"({' '.join(f'U+{ord(c):04X}' for c in picture)})")
            continue
        target = PICTURES / row['topic'] / (row['word'] + '.png')
        target.parent.mkdir(parents=True, exist_ok=True)
        bytes_ = square(data)
        if not target.exists() or target.read_bytes() != bytes_:
            target.write_bytes(bytes_)
        sheet.append((row['word'], target))
        made += 1
    if args.sheet:
        contact_sheet(sheet, args.sheet)
    print(f'emoji-pictures: {made} pictures under {PICTURES.relative_to(ROOT)}')
    if problems:
        sys.exit('\n'.join(problems))


if __name__ == '__main__':
    main()
