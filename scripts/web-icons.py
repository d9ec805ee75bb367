#!/usr/bin/env python3
"""The web app's icons, drawn with the picture scripts' own shapes: the game's apple on a blue tile.

    scripts/web-icons.py OUT_DIR

Writes icon-512.png and icon-192.png (the manifest's), icon-maskable-512.png (the tile to the edges,
for phones that cut icons to a shape of their own; the apple keeps inside the middle 80%) and
icon-180.png (a home-screen icon for iPhones and iPads).
The apple is scripts/make-pictures.py's own drawing of fruit/μήλο, scaled as shapes, not as pixels.
"""
import os
import sys
import types
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
# make-pictures.py is a script (its name has a hyphen), so it is run here as a module of its own.
PICTURES_SCRIPT = os.path.join(HERE, "make-pictures.py")
pictures = types.ModuleType("askisi_pictures")
pictures.__file__ = PICTURES_SCRIPT
with open(PICTURES_SCRIPT, encoding="utf-8") as f:
    exec(compile(f.read(), PICTURES_SCRIPT, "exec"), pictures.__dict__)


class Placed(pictures.Shape):
    """A shape scaled by k and moved by (ox, oy): x' = x k + ox."""

    def __init__(self, shape, k, ox, oy):
        self.shape, self.k, self.ox, self.oy = shape, k, ox, oy

    def bbox(self):
        x0, y0, x1, y1 = self.shape.bbox()
        return (x0 * self.k + self.ox, y0 * self.k + self.oy, x1 * self.k + self.ox, y1 * self.k + self.oy)

    def spans(self, y):
        return [(a * self.k + self.ox, b * self.k + self.ox)
                for a, b in self.shape.spans((y - self.oy) / self.k)]

    def grown(self, g):
        return Placed(self.shape.grown(g / self.k), self.k, self.ox, self.oy)


class PlacedCanvas(pictures.Canvas):
    """A canvas on which a drawing made for a 256-pixel picture lands scaled and moved."""

    def __init__(self, size):
        super().__init__(size, size)
        self.k, self.ox, self.oy = 1.0, 0.0, 0.0

    def fill(self, shape, colour, alpha=None):
        if self.k != 1.0 or self.ox or self.oy:
            shape = Placed(shape, self.k, self.ox, self.oy)
        super().fill(shape, colour, alpha)


def drawing(name):
    name = unicodedata.normalize("NFC", name)
    for path, _description, _w, _h, draw in pictures.PICTURES:
        if path == name:
            return draw
    raise SystemExit(f"web-icons: make-pictures.py has no picture {name}")


def icon(size, apple, corner=0.18):
    c = PlacedCanvas(size)
    c.fill(pictures.RoundRect(0, 0, size, size, size * corner), pictures.hex_colour("4FA3E0"))
    # The apple's 256-pixel drawing inside the middle 62% of the tile.
    k = size * 0.62 / 256
    c.k, c.ox, c.oy = k, (size - 256 * k) / 2, (size - 256 * k) / 2
    apple(c)
    return c.png()


def main(argv):
    if len(argv) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = argv[0]
    os.makedirs(out, exist_ok=True)
    apple = drawing("fruit/μήλο")
    for size in (512, 192, 180):
        with open(os.path.join(out, f"icon-{size}.png"), "wb") as f:
            f.write(icon(size, apple))
    # A phone that cuts icons to its own shape wants the tile to the edges.
    with open(os.path.join(out, "icon-maskable-512.png"), "wb") as f:
        f.write(icon(512, apple, corner=0.0))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
