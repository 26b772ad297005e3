#!/usr/bin/env python3
"""Draws the tool's pictures (our own artwork) as PNG files in resources/pictures/.

Plain python3: shapes are signed-distance functions, filled with a one-pixel soft edge.
Run it again after changing a drawing; the PNG files are committed."""

import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "pictures")


def rgba(hex_colour, alpha=1.0):
    v = int(hex_colour.lstrip("#"), 16)
    return ((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, alpha


def rounded_rect(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx + r, abs(y - cy) - hy + r
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r

    return sdf, (x0 - 1, y0 - 1, x1 + 1, y1 + 1)


def circle(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1)


def bar(ax, ay, bx, by, thickness):
    """A straight stroke from a to b with square ends."""
    length = math.hypot(bx - ax, by - ay)
    dx, dy = (bx - ax) / length, (by - ay) / length
    mx, my = (ax + bx) / 2, (ay + by) / 2
    hl, ht = length / 2, thickness / 2

    def sdf(x, y):
        px, py = x - mx, y - my
        u, v = abs(px * dx + py * dy) - hl, abs(-px * dy + py * dx) - ht
        return math.hypot(max(u, 0.0), max(v, 0.0)) + min(max(u, v), 0.0)

    pad = thickness + 1
    return sdf, (min(ax, bx) - pad, min(ay, by) - pad, max(ax, bx) + pad, max(ay, by) + pad)


def vertical_gradient(top_colour, bottom_colour, y0, y1):
    a, b = rgba(top_colour), rgba(bottom_colour)

    def colour(x, y):
        t = min(max((y - y0) / float(y1 - y0), 0.0), 1.0)
        return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))

    return colour


def render(width, height, layers):
    """layers: (shape, colour) in painting order; colour is an RGBA tuple or a function of (x, y)."""
    pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]  # premultiplied

    for (sdf, box), colour in layers:
        x0, y0 = max(int(box[0]), 0), max(int(box[1]), 0)
        x1, y1 = min(int(math.ceil(box[2])), width), min(int(math.ceil(box[3])), height)
        for y in range(y0, y1):
            for x in range(x0, x1):
                cover = min(max(0.5 - sdf(x + 0.5, y + 0.5), 0.0), 1.0)
                if cover <= 0.0:
                    continue
                r, g, b, a = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                a *= cover
                p = pixels[y * width + x]
                p[0] = r * a + p[0] * (1 - a)
                p[1] = g * a + p[1] * (1 - a)
                p[2] = b * a + p[2] * (1 - a)
                p[3] = a + p[3] * (1 - a)

    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            r, g, b, a = pixels[y * width + x]
            if a > 0:
                r, g, b = r / a, g / a, b / a
            rows.extend(int(round(min(max(c, 0.0), 1.0) * 255)) for c in (r, g, b, a))
    return bytes(rows)


def write_png(name, width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(png)


def computer():
    w, h = 200, 141
    return w, h, [
        (rounded_rect(14, 4, 186, 106, 8), rgba("#3a3a3a")),
        (rounded_rect(22, 12, 178, 96, 3), vertical_gradient("#5b8fd6", "#1d3f73", 12, 96)),
        (bar(40, 30, 110, 30, 6), rgba("#ffffff", 0.55)),
        (bar(40, 44, 140, 44, 6), rgba("#ffffff", 0.35)),
        (bar(40, 58, 90, 58, 6), rgba("#ffffff", 0.35)),
        (rounded_rect(88, 106, 112, 124, 2), rgba("#4a4a4a")),
        (rounded_rect(56, 122, 144, 134, 5), rgba("#3a3a3a")),
    ]


def controller():
    w, h = 100, 135
    return w, h, [
        (rounded_rect(6, 4, 94, 131, 9), rgba("#2e2e2e")),
        (rounded_rect(16, 14, 84, 40, 3), vertical_gradient("#9fe3b0", "#4fa66a", 14, 40)),
        (circle(50, 70, 24), rgba("#c8c8c8")),
        (circle(50, 70, 19), rgba("#b4b4b4")),
        (bar(50, 52, 50, 60, 3), rgba("#2e2e2e")),
        (circle(26, 110, 5), rgba("#e04a3c")),
        (circle(50, 110, 5), rgba("#f0c419")),
        (circle(74, 110, 5), rgba("#3cc46a")),
    ]


def speakers():
    w, h = 336, 309
    layers = []
    for left in (14, 184):
        right = left + 138
        middle = (left + right) / 2
        layers += [
            (rounded_rect(left, 10, right, 300, 12), rgba("#262626")),
            (circle(middle, 62, 22), rgba("#8a8a8a")),
            (circle(middle, 62, 12), rgba("#4d4d4d")),
            (circle(middle, 190, 56), rgba("#9a9a9a")),
            (circle(middle, 190, 48), rgba("#5c5c5c")),
            (circle(middle, 190, 16), rgba("#7a7a7a")),
            (bar(middle - 20, 278, middle + 20, 278, 4), rgba("#a56161")),
        ]
    return w, h, layers


def colour_bar():
    w, h = 600, 16
    stops = [rgba(c) for c in ("#a56161", "#d08a4a", "#d8c25a", "#6fae7a", "#4f86b8", "#7a5fa8")]

    def colour(x, y):
        t = x / w * (len(stops) - 1)
        i = min(int(t), len(stops) - 2)
        f = t - i
        return tuple(stops[i][k] + (stops[i + 1][k] - stops[i][k]) * f for k in range(4))

    return w, h, [(rounded_rect(0, 0, w, h, 0), colour)]


def logo():
    w, h = 599, 558
    cx, cy = w / 2, h / 2
    return w, h, [
        (circle(cx, cy, 270), rgba("#a56161")),
        (circle(cx, cy, 236), rgba("#ffffff")),
        (circle(cx, cy, 222), rgba("#a56161")),
        (bar(cx - 110, cy - 110, cx + 110, cy - 110, 44), rgba("#ffffff")),
        (bar(cx + 96, cy - 96, cx - 96, cy + 96, 46), rgba("#ffffff")),
        (bar(cx - 110, cy + 110, cx + 110, cy + 110, 44), rgba("#ffffff")),
    ]


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, drawing in (("computer.png", computer), ("controller.png", controller), ("speakers.png", speakers),
                          ("colour-bar.png", colour_bar), ("logo.png", logo)):
        width, height, layers = drawing()
        write_png(name, width, height, render(width, height, layers))
        print("wrote", name, width, "x", height)
