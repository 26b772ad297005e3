#!/usr/bin/env python3
"""Makes the tool's icons from its logo (an 8-bit RGBA PNG of our own making).

    make-icon.py png SIZE LOGO OUT.png     one square PNG of SIZE pixels
    make-icon.py ico LOGO OUT.ico          a Windows icon holding 16 to 256 pixels

Plain python3, so the packages build with nothing but Debian's base tools: the logo is centred
on a transparent square and scaled by averaging the source pixels each target pixel covers."""

import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        sys.exit(f"{path}: only 8-bit RGBA, non-interlaced PNG files are read")
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 255
        rows.append(line)
        previous = line
    return width, height, rows


def scaled_square(width, height, rows, size):
    """The logo centred on a transparent square of the larger side, averaged down to size."""
    side = max(width, height)
    off_x, off_y = (side - width) / 2, (side - height) / 2
    scale = side / size
    out = []
    for ty in range(size):
        line = bytearray()
        y0, y1 = ty * scale - off_y, (ty + 1) * scale - off_y
        for tx in range(size):
            x0, x1 = tx * scale - off_x, (tx + 1) * scale - off_x
            total = [0.0, 0.0, 0.0, 0.0]
            area = scale * scale
            for sy in range(max(0, int(y0)), min(height, int(y1) + 1)):
                wy = min(y1, sy + 1) - max(y0, sy)
                if wy <= 0:
                    continue
                row = rows[sy]
                for sx in range(max(0, int(x0)), min(width, int(x1) + 1)):
                    w = (min(x1, sx + 1) - max(x0, sx)) * wy
                    if w <= 0:
                        continue
                    a = row[sx * 4 + 3] * w
                    total[0] += row[sx * 4] * a
                    total[1] += row[sx * 4 + 1] * a
                    total[2] += row[sx * 4 + 2] * a
                    total[3] += a
            alpha = total[3] / area
            if total[3] > 0:
                line += bytes(round(total[c] / total[3]) for c in range(3))
            else:
                line += b"\0\0\0"
            line.append(min(255, round(alpha)))
        out.append(line)
    return out


def png_bytes(size, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\0" + bytes(line) for line in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico_bytes(images):
    """An icon file whose entries are PNG images, as Windows reads them since Vista."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, bodies = b"", b""
    for size, body in images:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(body), offset)
        bodies += body
        offset += len(body)
    return header + entries + bodies


def main(argv):
    if len(argv) == 5 and argv[1] == "png":
        size = int(argv[2])
        width, height, rows = read_png(argv[3])
        with open(argv[4], "wb") as f:
            f.write(png_bytes(size, scaled_square(width, height, rows, size)))
    elif len(argv) == 4 and argv[1] == "ico":
        width, height, rows = read_png(argv[2])
        images = [(s, png_bytes(s, scaled_square(width, height, rows, s))) for s in (16, 24, 32, 48, 64, 256)]
        with open(argv[3], "wb") as f:
            f.write(ico_bytes(images))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
