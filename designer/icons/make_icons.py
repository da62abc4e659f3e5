#!/usr/bin/env python3
"""Draws the widget box icons of the Designer plugin (22 x 22 PNG files) from rectangles.

Run it in this folder after changing a drawing; the PNG files are kept in the repository.
"""
import struct
import zlib

SIZE = 22
INK = (40, 70, 120, 255)
BLUE = (90, 140, 210, 255)
LIGHT = (235, 240, 248, 255)
ORANGE = (230, 150, 20, 255)
GREY = (160, 160, 160, 255)
WHITE = (255, 255, 255, 255)


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head)
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(path, shapes):
    pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for kind, x, y, w, h, colour in shapes:
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                edge = xx in (x, x + w - 1) or yy in (y, y + h - 1)
                if kind == "fill" or edge:
                    pixels[yy][xx] = colour
    png(path, pixels)


def box(x, y, w, h, colour=INK):
    return ("box", x, y, w, h, colour)


def fill(x, y, w, h, colour):
    return ("fill", x, y, w, h, colour)


def text_lines(x, y, w, rows, step=3):
    return [fill(x, y + i * step, w - (i % 2) * 3, 1, INK) for i in range(rows)]


ICONS = {
    "zxpbutton": [fill(2, 6, 18, 10, LIGHT), box(2, 6, 18, 10), fill(7, 10, 8, 2, INK),
                  fill(3, 14, 16, 1, ORANGE)],
    "zframe": [fill(2, 3, 18, 16, LIGHT), box(2, 3, 18, 16), fill(14, 5, 4, 1, INK),
               fill(15, 4, 1, 3, INK)],
    "zline": [fill(2, 10, 18, 1, GREY), fill(2, 11, 18, 1, WHITE), fill(2, 9, 18, 1, GREY)],
    "zlistbox": [fill(2, 2, 18, 18, WHITE), box(2, 2, 18, 18)]
                + [box(4, 5 + 5 * i, 3, 3, BLUE) for i in range(3)]
                + [fill(9, 6 + 5 * i, 9, 1, INK) for i in range(3)],
    "zprogressbar": [fill(1, 8, 20, 7, LIGHT), fill(1, 8, 12, 7, BLUE), box(1, 8, 20, 7)],
    "zsplitter": [box(2, 3, 8, 16), box(12, 3, 8, 16), fill(10, 3, 2, 16, ORANGE)],
    "zspinner": [fill(2, 2, 18, 18, WHITE), box(2, 2, 18, 18), fill(4, 5, 1, 5, BLUE),
                 fill(17, 5, 1, 5, BLUE), fill(10, 5, 1, 5, BLUE)] + text_lines(4, 13, 14, 2),
    "zspineditor": [fill(2, 2, 18, 18, WHITE), box(2, 2, 18, 18)] + text_lines(4, 5, 14, 5),
    "zparser": [fill(3, 5, 16, 12, LIGHT), box(3, 5, 16, 12), fill(7, 8, 2, 6, INK),
                fill(9, 8, 4, 1, INK), fill(9, 11, 4, 1, INK), fill(13, 9, 1, 2, INK)],
    "zbrowser": [fill(2, 3, 18, 16, WHITE), box(2, 3, 18, 16), fill(2, 3, 18, 4, BLUE),
                 fill(4, 4, 2, 2, WHITE)] + text_lines(4, 9, 14, 3),
    "zcontentlist": [fill(2, 2, 18, 18, WHITE), box(2, 2, 18, 18)]
                    + [fill(4, 5 + 4 * i, 2, 2, ORANGE) for i in range(4)]
                    + [fill(8, 5 + 4 * i, 10, 1, INK) for i in range(4)],
    "zwebarticlegenerator": [fill(2, 2, 18, 18, WHITE), box(2, 2, 18, 18), fill(4, 4, 14, 3, BLUE)]
                            + text_lines(4, 10, 14, 3),
    "zftp": [fill(5, 3, 2, 12, BLUE), fill(3, 5, 6, 2, BLUE), fill(15, 7, 2, 12, ORANGE),
             fill(13, 15, 6, 2, ORANGE), fill(1, 20, 20, 1, INK)],
}

for name, shapes in ICONS.items():
    icon(name + ".png", shapes)
