#!/usr/bin/env python3
"""Draws the pictures of the stage-scene test project (run from this folder).

A 480 x 400 stage: a sky-and-hills background, three costumed actors and a
tile map with a ground row and a floating platform.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "stage-scene", "assets")


def write_png(name, w, h, colour_at):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(colour_at(x, y))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(ASSETS, name), "wb") as f:
        f.write(png)


def background(x, y):
    hill = 300 + 30 * math.sin(x / 60.0)
    if y > hill:
        return (70, 150, 60, 255)
    t = y / 400.0
    return (int(120 + 80 * t), int(180 + 50 * t), 255, 255)


def disc(r, fill, rim):
    def at(x, y):
        d = math.hypot(x + 0.5 - r, y + 0.5 - r)
        if d > r:
            return (0, 0, 0, 0)
        return rim if d > r - 3 else fill
    return at


def cat(face):
    body = disc(30, (240, 150, 40, 255), (120, 60, 10, 255))
    def at(x, y):
        # Two ears on top, eyes looking one way.
        if y < 14 and (8 <= x < 20 or 40 <= x < 52) and abs((x % 32) - 14) < 14 - y:
            return (120, 60, 10, 255)
        if y < 12:
            return (0, 0, 0, 0)
        c = body(x, y - 10) if y >= 10 else (0, 0, 0, 0)
        ex = 22 + face * 6
        if c[3] and 24 <= y < 32 and (ex <= x < ex + 5 or ex + 14 <= x < ex + 19):
            return (20, 20, 20, 255)
        return c
    return at


def arrow(x, y):
    # Points right, so turning it shows.
    if 16 <= y < 24 and x < 30:
        return (200, 30, 30, 255)
    if x >= 30 and abs(y - 20) <= 40 - x:
        return (200, 30, 30, 255)
    return (0, 0, 0, 0)


os.makedirs(ASSETS, exist_ok=True)
write_png("hills.png", 480, 400, background)
write_png("cat-left.png", 60, 70, cat(-1))
write_png("cat-right.png", 60, 70, cat(1))
write_png("ball.png", 40, 40, disc(20, (60, 90, 230, 255), (20, 30, 120, 255)))
write_png("arrow.png", 40, 40, arrow)
