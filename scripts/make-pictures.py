#!/usr/bin/env python3
"""Draws every picture under content/common/pictures/ (exercise pictures named by their Greek word,
and the UI pieces) from flat primitives, with nothing but the standard library.

    scripts/make-pictures.py            write all pictures (the same bytes on every run)
    scripts/make-pictures.py --index    print the picture table of content/common/README.md
    scripts/make-pictures.py --only X   write only the pictures whose path contains X

The rasteriser works on spans: every shape answers "which x intervals of this horizontal line are
inside me?". A pixel's coverage is the exact horizontal overlap averaged over SUB lines inside the
pixel row (vertical supersampling), which anti-aliases edges at the cost of one span query per line.
Unions, differences and intersections are span-list operations, so a shape built from several parts
(a heart from two circles and a triangle) gets one clean edge with no seams where the parts meet.
"""

import math
import os
import struct
import sys
import unicodedata
import zlib
from concurrent.futures import ProcessPoolExecutor

SUB = 5  # sample lines per pixel row
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "common", "pictures")

# ----------------------------------------------------------------------------------------------
# Span lists: sorted, disjoint [a, b) intervals along one horizontal line.


def union_spans(lists):
    spans = sorted((a, b) for lst in lists for a, b in lst)
    out = []
    for a, b in spans:
        if out and a <= out[-1][1]:
            if b > out[-1][1]:
                out[-1] = (out[-1][0], b)
        else:
            out.append((a, b))
    return out


def difference_spans(keep, cut):
    out = []
    for a, b in keep:
        cur = a
        for c, d in cut:
            if d <= cur or c >= b:
                continue
            if c > cur:
                out.append((cur, c))
            cur = max(cur, d)
            if cur >= b:
                break
        if cur < b:
            out.append((cur, b))
    return out


def intersect_spans(first, second):
    out = []
    i = j = 0
    while i < len(first) and j < len(second):
        a = max(first[i][0], second[j][0])
        b = min(first[i][1], second[j][1])
        if a < b:
            out.append((a, b))
        if first[i][1] < second[j][1]:
            i += 1
        else:
            j += 1
    return out


# ----------------------------------------------------------------------------------------------
# Shapes. Coordinates are pixels, x to the right and y down, as in the image file.
# grown(g) is the shape pushed outwards by g pixels (inwards when g < 0); the sticker style draws
# the grown shape in ink first and the shape itself on top, which gives every part an outline.


class Shape:
    def bbox(self):
        raise NotImplementedError

    def spans(self, y):
        raise NotImplementedError

    def grown(self, g):
        raise NotImplementedError


class Empty(Shape):
    def bbox(self):
        return (0, 0, 0, 0)

    def spans(self, y):
        return []

    def grown(self, g):
        return self


class Circle(Shape):
    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r = cx, cy, r

    def bbox(self):
        return (self.cx - self.r, self.cy - self.r, self.cx + self.r, self.cy + self.r)

    def spans(self, y):
        dy = y - self.cy
        if abs(dy) >= self.r:
            return []
        dx = math.sqrt(self.r * self.r - dy * dy)
        return [(self.cx - dx, self.cx + dx)]

    def grown(self, g):
        return Circle(self.cx, self.cy, self.r + g) if self.r + g > 0 else Empty()


class Ellipse(Shape):
    """An ellipse with radii rx, ry, turned by angle degrees (clockwise on screen)."""

    def __init__(self, cx, cy, rx, ry, angle=0.0):
        self.cx, self.cy, self.rx, self.ry, self.angle = cx, cy, rx, ry, angle
        t = math.radians(angle)
        self.c, self.s = math.cos(t), math.sin(t)
        ia, ib = 1.0 / (rx * rx), 1.0 / (ry * ry)
        self.qa = self.c * self.c * ia + self.s * self.s * ib
        self.qb = 2 * self.c * self.s * (ia - ib)
        self.qc = self.s * self.s * ia + self.c * self.c * ib

    def bbox(self):
        hx = math.hypot(self.rx * self.c, self.ry * self.s)
        hy = math.hypot(self.rx * self.s, self.ry * self.c)
        return (self.cx - hx, self.cy - hy, self.cx + hx, self.cy + hy)

    def spans(self, y):
        # The points of the line inside the ellipse solve qa*x^2 + qb*y*x + qc*y^2 - 1 <= 0.
        dy = y - self.cy
        b = self.qb * dy
        c = self.qc * dy * dy - 1
        disc = b * b - 4 * self.qa * c
        if disc <= 0:
            return []
        root = math.sqrt(disc)
        return [(self.cx + (-b - root) / (2 * self.qa), self.cx + (-b + root) / (2 * self.qa))]

    def grown(self, g):
        if min(self.rx, self.ry) + g <= 0:
            return Empty()
        return Ellipse(self.cx, self.cy, self.rx + g, self.ry + g, self.angle)


class RoundRect(Shape):
    def __init__(self, x0, y0, x1, y1, r=0.0):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1
        self.r = max(0.0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))

    def bbox(self):
        return (self.x0, self.y0, self.x1, self.y1)

    def spans(self, y):
        if y < self.y0 or y >= self.y1 or self.x0 >= self.x1:
            return []
        r = self.r
        if y < self.y0 + r:
            dy = self.y0 + r - y
        elif y > self.y1 - r:
            dy = y - (self.y1 - r)
        else:
            return [(self.x0, self.x1)]
        dx = math.sqrt(max(0.0, r * r - dy * dy))
        return [(self.x0 + r - dx, self.x1 - r + dx)]

    def grown(self, g):
        if self.x1 - self.x0 + 2 * g <= 0 or self.y1 - self.y0 + 2 * g <= 0:
            return Empty()
        return RoundRect(self.x0 - g, self.y0 - g, self.x1 + g, self.y1 + g, self.r + g)


def Rect(x0, y0, x1, y1):
    return RoundRect(x0, y0, x1, y1, 0)


class Polygon(Shape):
    """A simple polygon, inside by the even-odd rule."""

    def __init__(self, points):
        self.points = [(float(x), float(y)) for x, y in points]
        n = len(self.points)
        self.edges = []
        for i in range(n):
            x1, y1 = self.points[i]
            x2, y2 = self.points[(i + 1) % n]
            if y1 != y2:
                self.edges.append((x1, y1, x2, y2, (x2 - x1) / (y2 - y1)))

    def bbox(self):
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        return (min(xs), min(ys), max(xs), max(ys))

    def spans(self, y):
        xs = []
        for x1, y1, x2, y2, slope in self.edges:
            if (y1 <= y < y2) or (y2 <= y < y1):
                xs.append(x1 + (y - y1) * slope)
        xs.sort()
        return [(xs[i], xs[i + 1]) for i in range(0, len(xs) - 1, 2)]

    def grown(self, g):
        if g >= 0:
            return Union(self, Stroke(self.points, 2 * g, closed=True))
        return Polygon(inset_points(self.points, -g))


class Union(Shape):
    def __init__(self, *parts):
        self.parts = [p for p in parts if not isinstance(p, Empty)]
        self.boxes = [p.bbox() for p in self.parts]

    def bbox(self):
        if not self.boxes:
            return (0, 0, 0, 0)
        return (min(b[0] for b in self.boxes), min(b[1] for b in self.boxes),
                max(b[2] for b in self.boxes), max(b[3] for b in self.boxes))

    def spans(self, y):
        lists = [p.spans(y) for p, b in zip(self.parts, self.boxes) if b[1] <= y <= b[3]]
        if len(lists) == 1:
            return lists[0]
        return union_spans(lists)

    def grown(self, g):
        return Union(*[p.grown(g) for p in self.parts])


class Difference(Shape):
    def __init__(self, keep, cut):
        self.keep, self.cut = keep, cut

    def bbox(self):
        return self.keep.bbox()

    def spans(self, y):
        return difference_spans(self.keep.spans(y), self.cut.spans(y))

    def grown(self, g):
        return Difference(self.keep.grown(g), self.cut.grown(-g))


class Intersection(Shape):
    def __init__(self, first, second):
        self.first, self.second = first, second

    def bbox(self):
        a, b = self.first.bbox(), self.second.bbox()
        return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))

    def spans(self, y):
        return intersect_spans(self.first.spans(y), self.second.spans(y))

    def grown(self, g):
        return Intersection(self.first.grown(g), self.second.grown(g))


def Capsule(p0, p1, width):
    """A line of the given thickness with round ends."""
    (x0, y0), (x1, y1) = p0, p1
    r = width / 2
    length = math.hypot(x1 - x0, y1 - y0)
    if length < 1e-9:
        return Circle(x0, y0, r)
    nx, ny = -(y1 - y0) / length * r, (x1 - x0) / length * r
    quad = Polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])
    return Union(quad, Circle(x0, y0, r), Circle(x1, y1, r))


class Stroke(Union):
    """A polyline of the given thickness with round joins and ends."""

    def __init__(self, points, width, closed=False):
        self.points, self.width, self.closed = list(points), width, closed
        pts = self.points + ([self.points[0]] if closed else [])
        parts = [Capsule(pts[i], pts[i + 1], width) for i in range(len(pts) - 1)]
        super().__init__(*parts)

    def grown(self, g):
        if self.width + 2 * g <= 0:
            return Empty()
        return Stroke(self.points, self.width + 2 * g, self.closed)


# ----------------------------------------------------------------------------------------------
# Point helpers.


def inset_points(points, d):
    """Moves every edge of a polygon inwards by d and joins the moved edges; exact for convex ones."""
    n = len(points)
    area = sum(points[i][0] * points[(i + 1) % n][1] - points[(i + 1) % n][0] * points[i][1] for i in range(n))
    sign = 1 if area > 0 else -1  # which side of an edge is inside
    lines = []
    for i in range(n):
        (x1, y1), (x2, y2) = points[i], points[(i + 1) % n]
        length = math.hypot(x2 - x1, y2 - y1)
        nx, ny = -(y2 - y1) / length * sign, (x2 - x1) / length * sign
        lines.append(((x1 + nx * d, y1 + ny * d), (x2 - x1, y2 - y1)))
    out = []
    for i in range(n):
        (p, u), (q, v) = lines[i - 1], lines[i]
        det = u[0] * v[1] - u[1] * v[0]
        if abs(det) < 1e-9:
            out.append(q)
            continue
        t = ((q[0] - p[0]) * v[1] - (q[1] - p[1]) * v[0]) / det
        out.append((p[0] + u[0] * t, p[1] + u[1] * t))
    return out


def RoundedPolygon(points, r):
    """A polygon whose corners are rounded with radius r, keeping its outer size."""
    return Polygon(inset_points(points, r)).grown(r)


def regular_points(cx, cy, r, n, start=-90.0, sx=1.0, sy=1.0):
    return [(cx + sx * r * math.cos(math.radians(start + 360.0 * i / n)),
             cy + sy * r * math.sin(math.radians(start + 360.0 * i / n))) for i in range(n)]


def star_points(cx, cy, outer, inner, n=5, start=-90.0, sx=1.0, sy=1.0):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(start + 180.0 * i / n)
        pts.append((cx + sx * r * math.cos(a), cy + sy * r * math.sin(a)))
    return pts


def arc_points(cx, cy, r, a0, a1, steps=24):
    """Points along a circle arc from angle a0 to a1 (degrees, clockwise on screen from +x)."""
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def bezier_points(p0, p1, p2, steps=20):
    return [((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
             (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1])
            for t in (i / steps for i in range(steps + 1))]


def rotate_points(points, cx, cy, angle):
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def Blob(c1, r1, c2, r2):
    """Two circles joined by their outer tangents: a pear, a drop, a rounded cone."""
    dx, dy = c2[0] - c1[0], c2[1] - c1[1]
    d = math.hypot(dx, dy)
    ux, uy = dx / d, dy / d
    px, py = -uy, ux
    a = (r1 - r2) / d
    b = math.sqrt(max(0.0, 1 - a * a))
    pts = []
    for side in (1, -1):
        nx, ny = a * ux + side * b * px, a * uy + side * b * py
        pts.append((c1[0] + r1 * nx, c1[1] + r1 * ny, c2[0] + r2 * nx, c2[1] + r2 * ny))
    (a1x, a1y, a2x, a2y), (b1x, b1y, b2x, b2y) = pts
    quad = Polygon([(a1x, a1y), (a2x, a2y), (b2x, b2y), (b1x, b1y)])
    return Union(Circle(c1[0], c1[1], r1), Circle(c2[0], c2[1], r2), quad)


def Heart(cx, cy, width):
    r = width / 3.84
    d = r * 0.92
    ty = cy - 0.55 * r
    tip = (cx, ty + 2.35 * r)
    # The lower part runs from the tip to the outer tangent point of each lobe.
    points = [tip]
    for side in (-1, 1):
        lobe = (cx + side * d, ty)
        vx, vy = lobe[0] - tip[0], lobe[1] - tip[1]
        length = math.hypot(vx, vy)
        reach = math.sqrt(length * length - r * r)
        towards = math.atan2(vy, vx)
        beta = math.asin(r / length)
        touches = [(tip[0] + reach * math.cos(towards + s), tip[1] + reach * math.sin(towards + s)) for s in (beta, -beta)]
        outer = max(touches, key=lambda p: abs(p[0] - cx))
        points += [outer, lobe] if side < 0 else [lobe, outer]
    return Union(Circle(cx - d, ty, r), Circle(cx + d, ty, r), Polygon(points))


# ----------------------------------------------------------------------------------------------
# Canvas and PNG output.


def hex_colour(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255.0, int(text[2:4], 16) / 255.0, int(text[4:6], 16) / 255.0, alpha)


INK = hex_colour("2D2A32")
WHITE = hex_colour("FFFFFF")


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [0.0] * (width * height * 4)  # premultiplied RGBA, 0..1

    def fill(self, shape, colour, alpha=None):
        r, g, b, a = colour
        if alpha is not None:
            a = alpha
        x0, y0, x1, y1 = shape.bbox()
        ix0, ix1 = max(0, int(math.floor(x0))), min(self.w, int(math.ceil(x1)))
        iy0, iy1 = max(0, int(math.floor(y0))), min(self.h, int(math.ceil(y1)))
        n = ix1 - ix0
        if n <= 0:
            return
        weight = 1.0 / SUB
        px = self.px
        for row in range(iy0, iy1):
            direct = [0.0] * (n + 1)
            steps = [0.0] * (n + 1)
            for k in range(SUB):
                for sa, sb in shape.spans(row + (k + 0.5) / SUB):
                    sa, sb = max(sa, ix0) - ix0, min(sb, ix1) - ix0
                    if sa >= sb:
                        continue
                    i0, i1 = int(sa), int(sb)
                    if i0 == i1:
                        direct[i0] += (sb - sa) * weight
                    else:
                        # Partial end pixels directly; the run in between through a step list.
                        direct[i0] += (i0 + 1 - sa) * weight
                        direct[i1] += (sb - i1) * weight
                        steps[i0 + 1] += weight
                        steps[i1] -= weight
            run = 0.0
            base = (row * self.w + ix0) * 4
            for i in range(n):
                run += steps[i]
                cover = run + direct[i]
                if cover <= 1e-6:
                    continue
                if cover > 1.0:
                    cover = 1.0
                sa = a * cover
                keep = 1.0 - sa
                j = base + 4 * i
                px[j] = r * sa + px[j] * keep
                px[j + 1] = g * sa + px[j + 1] * keep
                px[j + 2] = b * sa + px[j + 2] * keep
                px[j + 3] = sa + px[j + 3] * keep

    def sticker(self, shape, colour, outline=6.0, ink=INK):
        """The house style: a flat colour shape with a dark outline around it."""
        if outline > 0:
            self.fill(shape.grown(outline), ink)
        self.fill(shape, colour)

    def png(self):
        raw = bytearray()
        px = self.px
        for row in range(self.h):
            raw.append(0)  # filter type 0: flat pictures compress well without prediction
            base = row * self.w * 4
            for i in range(self.w):
                j = base + 4 * i
                a = px[j + 3]
                if a <= 0.5 / 255:
                    raw += b"\0\0\0\0"
                    continue
                raw.append(min(255, round(px[j] / a * 255)))
                raw.append(min(255, round(px[j + 1] / a * 255)))
                raw.append(min(255, round(px[j + 2] / a * 255)))
                raw.append(min(255, round(a * 255)))

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data
                    + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)  # 8-bit RGBA
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# ----------------------------------------------------------------------------------------------
# The pictures. Each is registered with its path (without .png), size and a line for the index.

PICTURES = []


def picture(path, description, width=256, height=256):
    def register(draw):
        PICTURES.append((unicodedata.normalize("NFC", path), description, width, height, draw))
        return draw
    return register


def highlight(c, cx, cy, rx, ry, angle=0.0, alpha=0.55):
    c.fill(Ellipse(cx, cy, rx, ry, angle), WHITE, alpha)


def leaf(c, cx, cy, length, width, angle, colour="43A047"):
    c.sticker(Ellipse(cx, cy, length, width, angle), hex_colour(colour), 5)
    t = math.radians(angle)
    dx, dy = math.cos(t) * length * 0.75, math.sin(t) * length * 0.75
    c.fill(Capsule((cx - dx, cy - dy), (cx + dx, cy + dy), 3), hex_colour("2E7D32"))


# --- shapes ---


@picture("shapes/κύκλος", "a red circle")
def _(c):
    c.sticker(Circle(128, 128, 100), hex_colour("E53935"), 7)


@picture("shapes/τετράγωνο", "a blue square")
def _(c):
    c.sticker(Rect(38, 38, 218, 218), hex_colour("1E88E5"), 7)


@picture("shapes/τρίγωνο", "a green triangle, point up")
def _(c):
    c.sticker(RoundedPolygon([(128, 30), (232, 210), (24, 210)], 6), hex_colour("43A047"), 7)


@picture("shapes/αστέρι", "a yellow five-pointed star")
def _(c):
    c.sticker(RoundedPolygon(star_points(128, 136, 112, 46), 4), hex_colour("FDD835"), 7)


@picture("shapes/καρδιά", "a raspberry-red heart")
def _(c):
    c.sticker(Heart(128, 128, 210), hex_colour("E91E63"), 7)


@picture("shapes/ρόμβος", "a purple diamond (rhombus), taller than wide")
def _(c):
    c.sticker(RoundedPolygon([(128, 16), (210, 128), (128, 240), (46, 128)], 5), hex_colour("8E24AA"), 7)


@picture("shapes/ορθογώνιο", "an orange rectangle, wider than tall")
def _(c):
    c.sticker(Rect(20, 62, 236, 194), hex_colour("FB8C00"), 7)


@picture("shapes/οβάλ", "a light green oval")
def _(c):
    c.sticker(Ellipse(128, 128, 108, 72), hex_colour("7CB342"), 7)


@picture("shapes/εξάγωνο", "a teal hexagon")
def _(c):
    c.sticker(RoundedPolygon(regular_points(128, 128, 110, 6, start=0), 5), hex_colour("00897B"), 7)


@picture("shapes/σταυρός", "an indigo cross with equal arms (plus sign)")
def _(c):
    a, b, lo, hi = 96, 160, 24, 232
    pts = [(a, lo), (b, lo), (b, a), (hi, a), (hi, b), (b, b), (b, hi), (a, hi), (a, b), (lo, b), (lo, a), (a, a)]
    c.sticker(RoundedPolygon(pts, 6), hex_colour("3949AB"), 7)


@picture("shapes/μισοφέγγαρο", "a yellow crescent moon")
def _(c):
    c.sticker(Difference(Circle(120, 128, 102), Circle(170, 100, 86)), hex_colour("FFD54F"), 7)


@picture("shapes/βέλος", "a cyan arrow pointing right")
def _(c):
    pts = [(22, 102), (134, 102), (134, 52), (234, 128), (134, 204), (134, 154), (22, 154)]
    c.sticker(RoundedPolygon(pts, 6), hex_colour("00ACC1"), 7)


# --- fruit ---


@picture("fruit/μήλο", "a red apple with a stem and a leaf")
def _(c):
    c.sticker(Stroke(bezier_points((126, 92), (124, 60), (140, 36)), 11), hex_colour("6D4C41"), 5)
    leaf(c, 172, 56, 32, 15, -28)
    c.sticker(Union(Circle(97, 148, 76), Circle(159, 148, 76), Ellipse(128, 178, 60, 42)), hex_colour("E53935"), 6)
    highlight(c, 82, 120, 14, 26, 25)


@picture("fruit/μπανάνα", "a yellow banana")
def _(c):
    cx, cy, radius, a0, a1, thick = 128, -22, 170, 52, 128, 74
    outer, inner = [], []
    steps = 48
    for i in range(steps + 1):
        t = i / steps
        w = thick * math.sin(math.pi * t) ** 0.65
        a = math.radians(a0 + (a1 - a0) * t)
        outer.append((cx + (radius + w * 0.6) * math.cos(a), cy + (radius + w * 0.6) * math.sin(a)))
        inner.append((cx + (radius - w * 0.4) * math.cos(a), cy + (radius - w * 0.4) * math.sin(a)))
    body = outer + inner[::-1]
    turn = lambda pts: rotate_points(pts, 128, 128, -16)
    end = turn([(cx + radius * math.cos(math.radians(a0)), cy + radius * math.sin(math.radians(a0)))])[0]
    tip = turn([(cx + radius * math.cos(math.radians(a1)), cy + radius * math.sin(math.radians(a1)))])[0]
    c.sticker(Capsule(end, (end[0] + 4, end[1] - 24), 14), hex_colour("8D6E63"), 5)
    c.sticker(Polygon(turn(body)), hex_colour("FFE135"), 6)
    ridge = [(cx + (radius + 12) * math.cos(math.radians(a)), cy + (radius + 12) * math.sin(math.radians(a)))
             for a in range(64, 118, 3)]
    c.fill(Stroke(turn(ridge), 5), hex_colour("F9A825"))
    c.fill(Circle(tip[0], tip[1], 6), hex_colour("4E342E"))


@picture("fruit/πορτοκάλι", "an orange (the fruit) with a leaf")
def _(c):
    c.sticker(Capsule((128, 62), (128, 48), 10), hex_colour("6D4C41"), 5)
    leaf(c, 160, 50, 30, 13, -20)
    c.sticker(Circle(128, 146, 92), hex_colour("FB8C00"), 6)
    for x, y in [(92, 150), (150, 120), (166, 176), (120, 200), (190, 140), (110, 108), (76, 186), (140, 160)]:
        c.fill(Circle(x, y, 3), hex_colour("E65100"), 0.6)
    highlight(c, 96, 104, 16, 26, 35)


@picture("fruit/κεράσι", "one red cherry on its stem, with a leaf")
def _(c):
    c.sticker(Stroke(bezier_points((122, 150), (118, 80), (150, 30)), 8), hex_colour("689F38"), 4)
    leaf(c, 184, 44, 34, 14, -20)
    c.sticker(Union(Circle(112, 176, 60), Circle(142, 176, 60)), hex_colour("C62828"), 6)
    c.fill(Stroke(arc_points(126, 126, 14, 200, 340, 10), 4), hex_colour("8E0000"), 0.7)
    highlight(c, 90, 160, 11, 19, 35)


@picture("fruit/αχλάδι", "a yellow-green pear with a stem and a leaf")
def _(c):
    c.sticker(Stroke(bezier_points((134, 70), (134, 50), (146, 32)), 10), hex_colour("6D4C41"), 5)
    leaf(c, 174, 50, 28, 12, -25)
    c.sticker(Blob((134, 100), 44, (124, 172), 72), hex_colour("C0CA33"), 6)
    highlight(c, 96, 150, 12, 26, 15)


@picture("fruit/σταφύλι", "a bunch of purple grapes")
def _(c):
    c.sticker(Stroke(bezier_points((128, 80), (126, 50), (140, 24)), 10), hex_colour("6D4C41"), 5)
    vine = Union(Circle(172, 52, 20), Circle(194, 40, 18), Circle(196, 66, 18), Polygon([(160, 64), (176, 34), (206, 52)]))
    c.sticker(vine, hex_colour("43A047"), 5)
    rows = [(4, 96), (3, 136), (2, 174), (1, 210)]
    for count, y in rows:
        for i in range(count):
            x = 128 + (i - (count - 1) / 2) * 46
            c.sticker(Circle(x, y, 25), hex_colour("7B1FA2"), 4)
            c.fill(Circle(x - 9, y - 9, 6), WHITE, 0.5)


@picture("fruit/καρπούζι", "a slice of watermelon: green rind, red flesh, black seeds")
def _(c):
    cx, cy = 128, 74
    half = Rect(0, cy, 256, 256)
    c.sticker(Intersection(Circle(cx, cy, 114), half), hex_colour("2E7D32"), 6)
    c.fill(Intersection(Circle(cx, cy, 102), half), hex_colour("DCEDC8"))
    c.fill(Intersection(Circle(cx, cy, 94), half), hex_colour("EF5350"))
    for angle, dist in [(40, 56), (70, 66), (110, 66), (140, 56), (90, 36), (58, 30), (122, 30), (24, 74), (156, 74)]:
        t = math.radians(angle)
        c.fill(Ellipse(cx + dist * math.cos(t), cy + dist * math.sin(t), 4.5, 8, angle - 90), INK)


@picture("fruit/λεμόνι", "a yellow lemon with a leaf")
def _(c):
    leaf(c, 70, 64, 30, 13, 30)
    # An ellipse drawn out into a short point at both ends of its long axis.
    points = []
    for i in range(120):
        a = 2 * math.pi * i / 120
        bump = max(math.exp(-(d / 0.3) ** 2) for d in (a, a - math.pi, a - 2 * math.pi))
        points.append((128 + 88 * math.cos(a) * (1 + 0.17 * bump), 140 + 66 * math.sin(a)))
    c.sticker(Polygon(rotate_points(points, 128, 140, -20)), hex_colour("FDD835"), 6)
    highlight(c, 100, 112, 12, 28, 60)


@picture("fruit/φράουλα", "a red strawberry with green leaves and yellow seeds")
def _(c):
    body = Union(Blob((96, 112), 58, (128, 214), 18), Blob((160, 112), 58, (128, 214), 18))
    c.sticker(body, hex_colour("E53935"), 6)
    for x, y in [(84, 118), (116, 110), (148, 110), (180, 118), (100, 146), (132, 142), (164, 146),
                 (116, 176), (148, 176), (130, 204), (70, 140), (190, 140)]:
        c.fill(Ellipse(x, y, 3.5, 5.5), hex_colour("FFEB3B"))
    c.sticker(RoundedPolygon(star_points(128, 70, 56, 20, n=6, start=-90, sy=0.55), 3), hex_colour("43A047"), 5)
    c.sticker(Capsule((128, 62), (134, 36), 9), hex_colour("558B2F"), 4)


@picture("fruit/ανανάς", "a pineapple with a green crown")
def _(c):
    for angle, colour in [(-38, "2E7D32"), (38, "2E7D32"), (-18, "43A047"), (18, "43A047"), (0, "388E3C")]:
        t = math.radians(angle)
        length = 48 if angle == 0 else 40
        c.sticker(Ellipse(128 + math.sin(t) * 44, 96 - math.cos(t) * 40, 13, length, angle), hex_colour(colour), 4)
    body = Ellipse(128, 168, 70, 80)
    c.sticker(body, hex_colour("FFB300"), 6)
    lines = [Capsule((x, 60), (x + 180, 240), 4) for x in range(-120, 200, 30)]
    lines += [Capsule((x, 60), (x - 180, 240), 4) for x in range(60, 380, 30)]
    c.fill(Intersection(body, Union(*lines)), hex_colour("E65100"), 0.75)
    highlight(c, 94, 140, 10, 24, 15, 0.4)


# --- animals ---


def whiskers(c, cx, cy, side_gap, length=48):
    for dy, tilt in [(-8, -10), (2, 0), (12, 10)]:
        for side in (-1, 1):
            x0 = cx + side * side_gap
            c.fill(Capsule((x0, cy + dy), (x0 + side * length, cy + dy + tilt), 3.5), INK)


def eye(c, x, y, rx=11, ry=14):
    c.fill(Ellipse(x, y, rx, ry), INK)
    c.fill(Circle(x + rx * 0.35, y - ry * 0.4, rx * 0.38), WHITE)


def smile(c, cx, cy, r=11, width=4.5):
    c.fill(Capsule((cx, cy - 8), (cx, cy), width), INK)
    c.fill(Stroke(arc_points(cx - r, cy, r, 0, 160, 12), width), INK)
    c.fill(Stroke(arc_points(cx + r, cy, r, 20, 180, 12), width), INK)


@picture("animals/γάτα", "a ginger cat's face with pointed ears and whiskers")
def _(c):
    fur, pink = hex_colour("FFA726"), hex_colour("F48FB1")
    for side in (-1, 1):
        ear = [(128 + side * 92, 118), (128 + side * 74, 22), (128 + side * 22, 70)]
        c.sticker(RoundedPolygon(ear, 8), fur, 6)
        inner = [(128 + side * 82, 100), (128 + side * 72, 44), (128 + side * 40, 74)]
        c.fill(RoundedPolygon(inner, 5), pink)
    c.sticker(Ellipse(128, 146, 96, 80), fur, 6)
    for dx in (-18, 0, 18):
        c.fill(Capsule((128 + dx, 72), (128 + dx * 0.8, 94), 8), hex_colour("EF6C00"))
    eye(c, 94, 134, 12, 17)
    eye(c, 162, 134, 12, 17)
    c.fill(RoundedPolygon([(114, 158), (142, 158), (128, 174)], 4), pink)
    smile(c, 128, 182)
    whiskers(c, 128, 176, 46)


@picture("animals/σκύλος", "a brown dog's face with floppy ears and its tongue out")
def _(c):
    c.sticker(Ellipse(128, 128, 80, 88), hex_colour("D7A86E"), 6)
    c.fill(Ellipse(160, 106, 26, 24, 10), hex_colour("A0703C"))
    for side in (-1, 1):
        c.sticker(Ellipse(128 + side * 82, 128, 28, 64, -side * 16), hex_colour("6D4C41"), 6)
    c.sticker(Ellipse(128, 170, 52, 38), hex_colour("FFE0B2"), 5)
    c.sticker(Ellipse(128, 206, 15, 20), hex_colour("F06292"), 4)
    c.fill(Ellipse(128, 150, 20, 14), INK)
    c.fill(Circle(121, 146, 5), WHITE, 0.7)
    smile(c, 128, 178, 12)
    eye(c, 98, 108, 10, 13)
    eye(c, 158, 108, 10, 13)


@picture("animals/ψάρι", "a blue fish swimming left")
def _(c):
    fin = hex_colour("0277BD")
    c.sticker(RoundedPolygon([(176, 128), (240, 70), (240, 186)], 8), fin, 6)
    c.sticker(RoundedPolygon([(88, 84), (118, 46), (168, 82)], 6), fin, 6)
    c.sticker(Ellipse(112, 130, 92, 60), hex_colour("29B6F6"), 6)
    for x in (130, 156):
        c.fill(Stroke(arc_points(x - 40, 130, 40, -40, 40, 10), 5), fin, 0.8)
    c.sticker(Ellipse(118, 152, 22, 11, -25), fin, 4)
    c.fill(Circle(64, 116, 16), WHITE)
    c.fill(Circle(60, 116, 8), INK)
    c.fill(Stroke(arc_points(40, 140, 10, 200, 300, 8), 4), INK)
    for x, y, r in [(36, 60, 8), (22, 34, 5)]:
        c.fill(Difference(Circle(x, y, r + 2), Circle(x, y, r - 1)), hex_colour("4FC3F7"))


@picture("animals/πουλί", "a grown bird with a long tail perched on a branch, side view")
def _(c):
    blue, dark, breast = hex_colour("1E88E5"), hex_colour("1565C0"), hex_colour("FFB74D")
    c.sticker(Capsule((14, 206), (242, 196), 12), hex_colour("6D4C41"), 5)
    c.sticker(RoundedPolygon([(76, 150), (10, 112), (22, 96), (92, 128)], 6), dark, 5)
    c.sticker(Ellipse(128, 146, 66, 40, -22), blue, 6)
    c.fill(Intersection(Ellipse(128, 146, 66, 40, -22), Ellipse(150, 172, 50, 34, -22)), breast)
    c.sticker(Circle(178, 94, 34), blue, 6)
    c.sticker(RoundedPolygon([(206, 84), (246, 98), (206, 108)], 3), hex_colour("F9A825"), 4)
    c.sticker(Ellipse(118, 138, 50, 22, -30), dark, 4)
    for x in (126, 146):
        c.fill(Capsule((x, 176), (x + 4, 200), 4), hex_colour("5D4037"))
    eye(c, 186, 88, 6, 7)


@picture("animals/χελώνα", "a green turtle walking right")
def _(c):
    skin = hex_colour("9CCC65")
    for x in (66, 168):
        c.sticker(Ellipse(x, 182, 20, 24), skin, 5)
    c.sticker(RoundedPolygon([(30, 158), (6, 172), (32, 172)], 3), skin, 4)
    # The head stays a stroke's width inside the picture, so no edge cuts it.
    c.sticker(Blob((200, 142), 22, (218, 128), 26), skin, 6)
    eye(c, 226, 120, 5, 7)
    c.fill(Stroke(arc_points(224, 136, 8, 20, 120, 8), 3.5), INK)
    shell = Intersection(Ellipse(118, 166, 96, 92), Rect(0, 0, 256, 166))
    c.sticker(shell, hex_colour("558B2F"), 6)
    pattern = Union(RoundedPolygon(regular_points(118, 122, 26, 6, start=0), 4),
                    *[RoundedPolygon(regular_points(118 + dx, 152, 22, 6, start=0), 4) for dx in (-56, 56)],
                    RoundedPolygon(regular_points(82, 96, 18, 6, start=0), 4),
                    RoundedPolygon(regular_points(154, 96, 18, 6, start=0), 4))
    c.fill(Intersection(pattern, shell), hex_colour("33691E"))
    c.sticker(RoundRect(18, 160, 218, 178, 9), hex_colour("7CB342"), 5)


@picture("animals/ποντίκι", "a grey mouse's face with big round ears")
def _(c):
    grey, pink = hex_colour("9E9E9E"), hex_colour("F48FB1")
    for side in (-1, 1):
        c.sticker(Circle(128 + side * 70, 78, 50), grey, 6)
        c.fill(Circle(128 + side * 70, 78, 32), pink)
    c.sticker(Blob((128, 140), 74, (128, 186), 40), grey, 6)
    eye(c, 100, 136, 10, 14)
    eye(c, 156, 136, 10, 14)
    c.fill(Circle(128, 178, 12), pink)
    c.fill(Circle(124, 174, 4), WHITE, 0.7)
    whiskers(c, 128, 184, 30, 54)
    c.fill(Stroke(arc_points(128, 196, 12, 30, 150, 10), 4), INK)


@picture("animals/λαγός", "a tawny hare sitting up, side view: long black-tipped ears, long legs")
def _(c):
    fur, dark, pale = hex_colour("C18A4E"), hex_colour("8D5B2E"), hex_colour("F3E5D0")
    for dx, angle in ((0, -14), (18, -2)):
        ear = Ellipse(164 + dx, 62, 12, 50, angle)  # the tips clear of the top edge
        c.sticker(ear, fur, 5)
        c.fill(Intersection(ear, Rect(0, 0, 256, 30)), INK)
    c.sticker(Capsule((40, 214), (120, 214), 16), dark, 5)
    for x in (176, 194):
        c.sticker(Capsule((x, 150), (x + 4, 220), 8), fur, 4)
    c.sticker(Union(Blob((92, 160), 54, (168, 140), 30), Ellipse(78, 172, 46, 44, -10)), fur, 6)
    c.fill(Ellipse(150, 168, 30, 16, -20), pale, 0.9)
    c.sticker(Circle(30, 150, 12), pale, 4)
    c.fill(Intersection(Circle(30, 150, 12), Rect(0, 0, 256, 146)), INK)
    c.sticker(Ellipse(194, 118, 38, 28, 15), fur, 6)
    eye(c, 202, 108, 7, 9)
    c.fill(Circle(228, 126, 5), dark)
    for dy in (-4, 6):
        c.fill(Capsule((222, 130 + dy), (246, 126 + dy * 2), 2), INK)



@picture("animals/αγελάδα", "a black-and-white cow's face with horns and a pink nose")
def _(c):
    horn = hex_colour("FFF3E0")
    for side in (-1, 1):
        c.sticker(Blob((128 + side * 40, 70), 14, (128 + side * 64, 30), 8), horn, 5)
        c.sticker(Ellipse(128 + side * 80, 96, 34, 16, side * 22), WHITE, 5)
        c.fill(Ellipse(128 + side * 80, 96, 22, 8, side * 22), hex_colour("F8BBD0"))
    head = Blob((128, 104), 66, (128, 168), 58)
    c.sticker(head, WHITE, 6)
    spots = Union(Circle(82, 80, 26), Circle(98, 62, 18), Circle(190, 110, 18), Circle(186, 138, 13))
    c.fill(Intersection(head, spots), INK)
    c.sticker(Ellipse(128, 184, 62, 40), hex_colour("F8BBD0"), 5)
    for side in (-1, 1):
        c.fill(Ellipse(128 + side * 22, 184, 8, 12, side * 15), hex_colour("AD1457"))
    eye(c, 100, 126, 10, 13)
    eye(c, 156, 126, 10, 13)


# --- colours ---


def splash_shape():
    parts = [Circle(128, 128, 76)]
    blobs = [(0, 24), (38, 18), (75, 28), (118, 20), (160, 26), (205, 19), (245, 27), (290, 21), (325, 25)]
    for angle, r in blobs:
        t = math.radians(angle)
        parts.append(Circle(128 + 72 * math.cos(t), 128 + 72 * math.sin(t), r))
    for angle, length, r in [(20, 108, 10), (135, 106, 11), (260, 110, 9)]:
        t = math.radians(angle)
        end = (128 + length * math.cos(t), 128 + length * math.sin(t))
        parts.append(Capsule((128 + 60 * math.cos(t), 128 + 60 * math.sin(t)), end, 12))
        parts.append(Circle(end[0], end[1], r))
    drops = [Circle(128 + 110 * math.cos(math.radians(a)), 128 + 110 * math.sin(math.radians(a)), r)
             for a, r in [(60, 8), (190, 9), (305, 7)]]
    return Union(*parts), drops


def colour_picture(path, name, colour):
    @picture("colours/" + path, "a paint splash in " + name)
    def _(c):
        splash, drops = splash_shape()
        fill = hex_colour(colour)
        c.sticker(splash, fill, 6)
        for d in drops:
            c.sticker(d, fill, 5)
        highlight(c, 98, 96, 14, 26, 40, 0.35)
        c.fill(Circle(86, 128, 6), WHITE, 0.3)


for _path, _name, _colour in [
    ("κόκκινο", "red", "E53935"), ("μπλε", "blue", "1E66E5"), ("πράσινο", "green", "2EAA3A"),
    ("κίτρινο", "yellow", "FFD600"), ("πορτοκαλί", "orange", "FF8F00"), ("μωβ", "purple", "8E24AA"),
    ("ροζ", "pink", "FF6FB5"), ("μαύρο", "black", "141414"), ("άσπρο", "white", "FFFFFF"),
    ("καφέ", "brown", "795548"),
]:
    colour_picture(_path, _name, _colour)


# --- ui ---

EDGE = hex_colour("C4C4C8")


@picture("ui/button", "white rounded button with a light grey border; tint it", 256, 128)
def _(c):
    outer = RoundRect(2, 2, 254, 126, 36)
    c.fill(outer, EDGE)
    c.fill(outer.grown(-4), WHITE)


@picture("ui/panel", "white rounded panel, corners within 64 px for nine-slicing", 512, 512)
def _(c):
    outer = RoundRect(2, 2, 510, 510, 48)
    c.fill(outer, hex_colour("D6D6DA"))
    c.fill(outer.grown(-3), WHITE)


@picture("ui/cursor", "thick white rounded frame, transparent inside: the selection cursor", 256, 128)
def _(c):
    outer, inner = RoundRect(2, 2, 254, 126, 40), RoundRect(18, 18, 238, 110, 26)
    c.fill(Difference(outer, inner), hex_colour("8A8A90"))
    c.fill(Difference(outer.grown(-2.5), inner.grown(2.5)), WHITE)


@picture("ui/timer_icon", "a stopwatch face with two hands", 128, 128)
def _(c):
    c.sticker(RoundRect(54, 4, 74, 14, 3), WHITE, 3)
    c.fill(Rect(59, 12, 69, 24), INK)
    c.fill(Circle(64, 72, 54), INK)
    c.fill(Circle(64, 72, 47), WHITE)
    for i in range(12):
        t = math.radians(i * 30)
        inner = 36 if i % 3 == 0 else 40
        c.fill(Capsule((64 + inner * math.cos(t), 72 + inner * math.sin(t)),
                       (64 + 43 * math.cos(t), 72 + 43 * math.sin(t)), 4 if i % 3 == 0 else 3), INK)
    c.fill(Capsule((64, 72), (64, 38), 6), INK)
    c.fill(Capsule((64, 72), (88, 86), 6), INK)
    c.fill(Circle(64, 72, 6), hex_colour("E53935"))


@picture("ui/bar", "white rounded bar (the timer bar); tint it", 256, 32)
def _(c):
    c.fill(RoundRect(0, 0, 256, 32, 16), WHITE)


def speaker(c):
    body = Union(RoundRect(14, 46, 44, 82, 4), RoundedPolygon([(36, 48), (70, 20), (70, 108), (36, 80)], 4))
    c.sticker(body, WHITE, 4)


@picture("ui/sound_on", "a white speaker with sound waves: sound is on", 128, 128)
def _(c):
    speaker(c)
    for r in (20, 38):
        c.sticker(Stroke(arc_points(74, 64, r, -45, 45, 16), 9), WHITE, 4)


@picture("ui/sound_off", "a white speaker with a cross: sound is off", 128, 128)
def _(c):
    speaker(c)
    cross = Union(Capsule((84, 46), (116, 82), 10), Capsule((84, 82), (116, 46), 10))
    c.sticker(cross, WHITE, 4)


def note(c):
    # Two eighth notes joined by a beam, the heads slanted as drawn by hand.
    heads = Union(Ellipse(34, 96, 15, 11, -20), Ellipse(86, 86, 15, 11, -20))
    stems = Union(Rect(42, 30, 51, 96), Rect(94, 20, 103, 86))
    beam = Polygon([(42, 26), (103, 14), (103, 34), (42, 46)])
    c.sticker(Union(heads, stems, beam), WHITE, 4)


@picture("ui/music_on", "two white music notes: the music is on", 128, 128)
def _(c):
    note(c)


@picture("ui/music_off", "two white music notes crossed out: the music is off", 128, 128)
def _(c):
    note(c)
    c.sticker(Capsule((14, 14), (114, 114), 12), hex_colour("E53935"), 4)


@picture("ui/speak", "a white speaker with sound waves on an orange disc: reads a text aloud", 128, 128)
def _(c):
    c.sticker(Circle(64, 64, 60), hex_colour("E8772E"), 4)
    speaker(c)
    for r in (20, 38):
        c.sticker(Stroke(arc_points(74, 64, r, -45, 45, 16), 9), WHITE, 4)


@picture("ui/trophy", "a white trophy cup; tint it gold, silver or bronze", 128, 128)
def _(c):
    edge = hex_colour("6E6E78")
    for side in (-1, 1):
        c.sticker(Difference(Circle(64 + side * 34, 40, 20), Circle(64 + side * 34, 40, 10)), WHITE, 3, edge)
    bowl = Union(RoundRect(26, 12, 102, 34, 3), Intersection(Ellipse(64, 30, 38, 50), Rect(0, 30, 128, 128)))
    c.sticker(bowl, WHITE, 3, edge)
    c.sticker(Polygon([(56, 76), (72, 76), (76, 98), (52, 98)]), WHITE, 3, edge)
    c.sticker(RoundRect(38, 96, 90, 108, 3), WHITE, 3, edge)
    c.sticker(RoundRect(30, 106, 98, 120, 4), WHITE, 3, edge)
    c.fill(RoundedPolygon(star_points(64, 46, 18, 8), 1.5), hex_colour("D2D2D8"))


@picture("ui/blocker", "opaque white square (a full-screen input blocker)", 4, 4)
def _(c):
    c.fill(Rect(0, 0, 4, 4), WHITE)


@picture("ui/slot", "light dashed rounded outline: a drop target", 256, 256)
def _(c):
    c.fill(RoundRect(8, 8, 248, 248, 32), WHITE, 0.3)
    # Walk the outline of the rounded square and draw every other piece of it.
    x0, y0, x1, y1, r = 12, 12, 244, 244, 28
    path = []
    for (cx, cy), start in [((x1 - r, y0 + r), -90), ((x1 - r, y1 - r), 0), ((x0 + r, y1 - r), 90), ((x0 + r, y0 + r), 180)]:
        path += arc_points(cx, cy, r, start, start + 90, 12)
    path.append(path[0])
    dense = []
    for (ax, ay), (bx, by) in zip(path, path[1:]):
        n = max(1, int(math.hypot(bx - ax, by - ay) / 2))
        dense += [(ax + (bx - ax) * i / n, ay + (by - ay) * i / n) for i in range(n)]
    dense.append(path[0])
    total = sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(dense, dense[1:]))
    pieces = 24
    period = total / pieces
    dashes, walked, current = [], 0.0, []
    for a, b in zip(dense, dense[1:]):
        if (walked % period) < period * 0.55:
            current.append(a)
        elif current:
            current.append(a)
            dashes.append(current)
            current = []
        walked += math.hypot(b[0] - a[0], b[1] - a[1])
    if current:
        dashes.append(current + [dense[-1]])
    c.fill(Union(*[Stroke(d, 6) for d in dashes if len(d) > 1]), hex_colour("9E9EA6"))


@picture("ui/star_burst", "golden rays around a big star, with sparkles (victory)")
def _(c):
    rays = []
    for i in range(16):
        a = math.radians(i * 22.5 - 90)
        w = math.radians(6.5)
        rays.append(Polygon([(128, 128), (128 + 128 * math.cos(a - w), 128 + 128 * math.sin(a - w)),
                             (128 + 128 * math.cos(a + w), 128 + 128 * math.sin(a + w))]))
    c.fill(Intersection(Union(*rays), Circle(128, 128, 126)), hex_colour("FFE082"), 0.85)
    c.fill(Circle(128, 128, 70), hex_colour("FFF8E1"), 0.7)
    c.sticker(RoundedPolygon(star_points(128, 134, 66, 28), 4), hex_colour("FFC107"), 6)
    for x, y, r in [(40, 50, 14), (214, 60, 11), (200, 206, 14), (48, 196, 10), (128, 22, 8)]:
        c.sticker(Polygon(star_points(x, y, r, r * 0.3, n=4)), WHITE, 3, hex_colour("FFA000"))


ARROW = [(14, 64), (62, 18), (62, 44), (114, 44), (114, 84), (62, 84), (62, 110)]


@picture("ui/back", "a white arrow pointing left: back", 128, 128)
def _(c):
    c.sticker(RoundedPolygon(ARROW, 5), WHITE, 5)


@picture("ui/play", "a white triangle pointing right: play", 128, 128)
def _(c):
    c.sticker(RoundedPolygon([(34, 18), (110, 64), (34, 110)], 8), WHITE, 5)


# ----------------------------------------------------------------------------------------------


def render(index):
    path, _desc, width, height, draw = PICTURES[index]
    canvas = Canvas(width, height)
    draw(canvas)
    return path, canvas.png()


def main(argv):
    if "--index" in argv:
        for path, desc, width, height, _draw in PICTURES:
            print(f"| pictures/{path}.png | {width}×{height} | {desc} |")
        return 0
    only = argv[argv.index("--only") + 1] if "--only" in argv else ""
    chosen = [i for i, p in enumerate(PICTURES) if only in p[0]]
    # Pictures are independent, so they render in parallel; each file's bytes depend only on its drawing.
    with ProcessPoolExecutor() as pool:
        for path, data in pool.map(render, chosen):
            target = os.path.join(ROOT, path + ".png")
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(data)
    print(f"make-pictures: wrote {len(chosen)} pictures under {os.path.normpath(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
