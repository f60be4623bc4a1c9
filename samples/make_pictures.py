#!/usr/bin/env python3
"""Draws the pictures of the sample projects into their assets folders.

Plain shapes in the app's picture style (flat colours, soft rims), written
as PNG with the standard library only. Run it from anywhere; commit what it
changes.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, w, h, colour_at):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(colour_at(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def coverage(d):
    """Antialiased edge: 1 inside, 0 outside, a pixel-wide ramp between."""
    return max(0.0, min(1.0, 0.5 - d))


def over(dst, src, a):
    return tuple(int(round(s * a + t * (1 - a))) for s, t in zip(src, dst))


def sky_with_ground(w, h, top, bottom, ground, hills=True):
    def at(x, y):
        t = y / float(h)
        c = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        line = h * 0.78 + (12 * math.sin(x / 47.0) if hills else 0)
        if y > line:
            c = ground
        return c + (255,)
    return at


def creature(size, body, belly, eye_open=True, wave=False):
    """A round creature with a belly, two eyes and a smile; `wave` raises an
    arm (the right one, or the left for "left")."""
    r = size / 2.0 - 3

    def at(x, y):
        px, py = x + 0.5 - size / 2.0, y + 0.5 - size / 2.0
        a = 0.0
        c = (0, 0, 0)
        d = math.hypot(px, py) - r
        if d < 1:
            a = coverage(d)
            c = body
            rim = coverage(abs(d + 1.5) - 1.5)
            c = over(c, tuple(int(v * 0.7) for v in body), rim)
            db = math.hypot(px, (py - r * 0.35) * 1.3) - r * 0.55
            c = over(c, belly, coverage(db))
            for ex in (-r * 0.35, r * 0.35):
                de = math.hypot(px - ex, py + r * 0.3) - r * 0.2
                c = over(c, (255, 255, 255), coverage(de))
                if eye_open:
                    dp = math.hypot(px - ex - r * 0.05, py + r * 0.27) - r * 0.1
                    c = over(c, (30, 30, 50), coverage(dp))
                else:
                    dl = abs(py + r * 0.3) - 1.2
                    if abs(px - ex) < r * 0.2:
                        c = over(c, (30, 30, 50), coverage(dl))
            ds = abs(math.hypot(px, py + r * 0.05) - r * 0.45) - 1.5
            if py > r * 0.15 and abs(px) < r * 0.4:
                c = over(c, (120, 30, 40), coverage(ds))
        if wave:
            # An arm up on the right, a small disc of the body colour.
            side = -1 if wave == "left" else 1
            dh = math.hypot(px - side * r * 0.85, py + r * 0.75) - r * 0.22
            if dh < 1:
                c = body if a == 0 else over(c, body, coverage(dh))
                a = max(a, coverage(dh))
        return tuple(c) + (int(round(a * 255)),)
    return at


def star(size, fill):
    cx = cy = size / 2.0
    outer, inner = size / 2.0 - 2, size / 4.5

    def inside(px, py):
        ang = math.atan2(py, px) + math.pi / 2
        k = (ang % (2 * math.pi / 5)) / (2 * math.pi / 5)
        rr = inner + (outer - inner) * abs(1 - 2 * k)
        return math.hypot(px, py) - rr

    def at(x, y):
        d = inside(x + 0.5 - cx, y + 0.5 - cy)
        a = coverage(d * 0.8)
        c = over(fill, (200, 120, 0), coverage(abs(d + 1.5) - 1.2))
        return c + (int(round(a * 255)),)
    return at


def dot(size, fill):
    r = size / 2.0 - 1

    def at(x, y):
        d = math.hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) - r
        return fill + (int(round(coverage(d) * 255)),)
    return at


def ball(size, fill):
    """A shiny ball: a soft highlight up left, a darker rim."""
    r = size / 2.0 - 1

    def at(x, y):
        px, py = x + 0.5 - size / 2.0, y + 0.5 - size / 2.0
        d = math.hypot(px, py) - r
        shine = max(0.0, 1 - math.hypot(px + r * 0.35, py + r * 0.35) / (r * 0.7))
        c = over(fill, (255, 255, 255), shine * 0.6)
        c = over(c, tuple(int(v * 0.6) for v in fill), coverage(abs(d + 1.5) - 1.0))
        return c + (int(round(coverage(d) * 255)),)
    return at


def crate(size):
    """A wooden box with a frame and a cross brace."""
    def at(x, y):
        wood = (196, 140, 80)
        edge = min(x, y, size - 1 - x, size - 1 - y)
        if edge < 4:
            return (120, 80, 40, 255)
        brace = min(abs(x - y), abs(x + y - (size - 1)))
        if brace < 3:
            return (150, 100, 50, 255)
        grain = 12 * math.sin(y / 3.0)
        return tuple(int(max(0, min(255, v + grain))) for v in wood) + (255,)
    return at


def dance_floor(w, h):
    """A stage at night: a purple backdrop with two soft spotlights over a wooden floor."""
    def at(x, y):
        t = y / float(h)
        c = tuple(int(a + (b - a) * t) for a, b in zip((40, 20, 70), (120, 50, 120)))
        for sx in (w * 0.3, w * 0.7):
            glow = max(0.0, 1 - math.hypot(x - sx, (y - h * 0.2) * 0.6) / (h * 0.45))
            c = over(c, (255, 230, 180), glow * 0.35)
        if y > h * 0.72:
            plank = (int(x / 60 + (y // 24) * 0.5) % 2) * 10
            c = (120 + plank, 80 + plank // 2, 50)
            if y % 24 == 0:
                c = (90, 60, 40)
        return c + (255,)
    return at


def drum(size, shell, head):
    """A drum seen from the front: a shell with a zigzag band under a light head."""
    w = h = size

    def at(x, y):
        px, py = x + 0.5, y + 0.5
        top, bottom, left, right = h * 0.3, h * 0.92, w * 0.1, w * 0.9
        a = 0.0
        c = shell
        if left <= px <= right and top <= py <= bottom:
            a = 1.0
            band = (py - top) / (bottom - top)
            zig = abs(((px - left) / (w * 0.1)) % 2 - 1)
            if abs(band - 0.3 - zig * 0.4) < 0.06:
                c = (250, 210, 80)
            if py > bottom - 6:
                c = tuple(int(v * 0.7) for v in shell)
        dh = math.hypot((px - w / 2) / (w * 0.4), (py - top) / (h * 0.12)) - 1
        if dh < 0.05:
            c = head if dh < 0 else tuple(int(v * 0.8) for v in head)
            a = 1.0
        return tuple(c) + (int(round(a * 255)),)
    return at


def main():
    hello = os.path.join(HERE, "hello", "assets")
    write_png(os.path.join(hello, "meadow.png"), 480, 360,
              sky_with_ground(480, 360, (110, 180, 240), (200, 230, 255), (90, 170, 80)))
    write_png(os.path.join(hello, "quib.png"), 96, 96, creature(96, (250, 150, 60), (255, 220, 170)))
    write_png(os.path.join(hello, "quib-wave.png"), 96, 96,
              creature(96, (250, 150, 60), (255, 220, 170), eye_open=False, wave=True))
    write_png(os.path.join(hello, "buddy.png"), 80, 80, creature(80, (120, 110, 220), (200, 200, 250)))

    catch = os.path.join(HERE, "catch-the-star", "assets")
    write_png(os.path.join(catch, "night.png"), 480, 360,
              sky_with_ground(480, 360, (20, 24, 60), (60, 50, 110), (40, 60, 50)))
    write_png(os.path.join(catch, "star.png"), 64, 64, star(64, (255, 210, 60)))

    spiral = os.path.join(HERE, "spiral", "assets")
    write_png(os.path.join(spiral, "paper.png"), 480, 360, lambda x, y: (250, 248, 240, 255))
    write_png(os.path.join(spiral, "dot.png"), 16, 16, dot(16, (230, 80, 120)))
    write_png(os.path.join(spiral, "dot-blue.png"), 16, 16, dot(16, (60, 120, 230)))

    bounce = os.path.join(HERE, "bounce", "assets")
    write_png(os.path.join(bounce, "court.png"), 480, 360,
              sky_with_ground(480, 360, (150, 200, 245), (235, 245, 255), (120, 170, 110), hills=False))
    write_png(os.path.join(bounce, "red.png"), 40, 40, ball(40, (225, 60, 60)))
    write_png(os.path.join(bounce, "blue.png"), 56, 56, ball(56, (60, 110, 220)))
    write_png(os.path.join(bounce, "peg.png"), 24, 24, ball(24, (90, 90, 100)))
    write_png(os.path.join(bounce, "crate.png"), 48, 48, crate(48))

    party = os.path.join(HERE, "dance-party", "assets")
    write_png(os.path.join(party, "dance-floor.png"), 480, 360, dance_floor(480, 360))
    write_png(os.path.join(party, "dance1.png"), 96, 96, creature(96, (80, 200, 160), (210, 250, 230)))
    write_png(os.path.join(party, "dance2.png"), 96, 96,
              creature(96, (80, 200, 160), (210, 250, 230), wave="left"))
    write_png(os.path.join(party, "dance3.png"), 96, 96,
              creature(96, (80, 200, 160), (210, 250, 230), eye_open=False, wave=True))
    write_png(os.path.join(party, "drum.png"), 72, 72, drum(72, (200, 50, 60), (245, 240, 225)))
    write_png(os.path.join(party, "note.png"), 40, 40, star(40, (255, 200, 90)))


if __name__ == "__main__":
    main()
