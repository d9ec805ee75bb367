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

from word_tables import read_table

FONT = pathlib.Path('/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf')
ROOT = pathlib.Path(__file__).resolve().parent.parent
WORDS = ROOT / 'content/common/words/words.tsv'
TOPICS = ROOT / 'content/common/words/topics.tsv'
TOPIC_ICON = 96  # a topic's picture on the start menu: small, as it comes with the page's first frame
PICTURES = ROOT / 'content/common/pictures'


def read_words(path=WORDS):
    return read_table(path)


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


def topic_icon(pictures):
    """The pictures side by side, made as small as the start menu draws them, in 256 colours."""
    from PIL import Image
    opened = [Image.open(io.BytesIO(p)).convert('RGBA') for p in pictures]
    height = min(p.height for p in opened)  # side by side at one height, whatever their sources
    opened = [p.resize((p.width * height // p.height, height), Image.LANCZOS) if p.height != height else p
              for p in opened]
    row = Image.new('RGBA', (sum(p.width for p in opened), max(p.height for p in opened)), (0, 0, 0, 0))
    x = 0
    for p in opened:
        row.paste(p, (x, (row.height - p.height) // 2))
        x += p.width
    row.thumbnail((TOPIC_ICON, TOPIC_ICON), Image.LANCZOS)
    canvas = Image.new('RGBA', (TOPIC_ICON, TOPIC_ICON), (0, 0, 0, 0))
    canvas.paste(row, ((TOPIC_ICON - row.width) // 2, (TOPIC_ICON - row.height) // 2))
    out = io.BytesIO()
    canvas.quantize(colors=256, method=Image.Quantize.FASTOCTREE).save(out, format='PNG', optimize=True)
    return out.getvalue()


def text_icon(text):
    """A topic without a picture of its own: its text, dark on a light rounded square."""
    from PIL import Image, ImageDraw, ImageFont
    side = TOPIC_ICON * 2
    canvas = Image.new('RGBA', (side, side), (0, 0, 0, 0))
    draw = ImageDraw.Draw(canvas)
    draw.rounded_rectangle((4, 4, side - 5, side - 5), radius=36, fill='#FFF3C4', outline='#5D4037', width=8)
    font = ImageFont.truetype('/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf', 104)
    draw.text((side // 2, side // 2 + 4), text, fill='#5D4037', font=font, anchor='mm')
    out = io.BytesIO()
    canvas.save(out, format='PNG')
    return out.getvalue()


def write_if_changed(target, data):
    target.parent.mkdir(parents=True, exist_ok=True)
    if not target.exists() or target.read_bytes() != data:
        target.write_bytes(data)


def picture_bytes(font, by_word, picture):
    """A word's picture (drawn or from the font), or an emoji's."""
    row = by_word.get(picture)
    if row and row['picture'] == 'drawn':
        source = drawn_picture(picture)
        return source.read_bytes() if source else None
    return font.png(row['picture'] if row else picture)


def make_topic_icons(font, words, problems):
    """pictures/topics/<folder>.png: each topic's picture at the size the start menu draws it."""
    by_word = {w['word']: w for w in words}
    made = 0
    for topic in read_words(TOPICS):
        picture = topic['picture']
        if picture.startswith('"') and picture.endswith('"'):
            parts = [text_icon(picture[1:-1])]
        else:
            parts = [picture_bytes(font, by_word, p) for p in picture.split('+')]
        if any(p is None for p in parts):
            problems.append(f"{TOPICS}:{topic['line']}: no picture for the topic {topic['folder']} ({picture})")
            continue
        write_if_changed(PICTURES / 'topics' / f"{topic['folder']}.png", topic_icon(parts))
        made += 1
    return made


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
    words = read_words()
    for row in words:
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
        write_if_changed(target, square(data))
        sheet.append((row['word'], target))
        made += 1
    icons = make_topic_icons(font, words, problems) if not args.only else 0
    if args.sheet:
        contact_sheet(sheet, args.sheet)
    print(f'emoji-pictures: {made} pictures and {icons} topic pictures under {PICTURES.relative_to(ROOT)}')
    if problems:
        sys.exit('\n'.join(problems))


if __name__ == '__main__':
    main()
