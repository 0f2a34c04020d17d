#!/usr/bin/env python3
"""Writes the home-screen icon: a rounded square split into the game's red (stripes) and
blue (dots) halves, as the blocks of the two colours look.   icon.py SIZE OUT.png"""
import struct
import sys
import zlib


def pixel(x, y, n):
    u, v = (x + 0.5) / n, (y + 0.5) / n
    r = 0.18  # corner radius, fraction of the side
    cx, cy = min(max(u, r), 1 - r), min(max(v, r), 1 - r)
    if (u - cx) ** 2 + (v - cy) ** 2 > r * r:
        return (16, 16, 24)
    if u + v < 1:  # red, with diagonal stripes
        return (236, 96, 96) if int((u - v) * 10) % 2 else (200, 56, 64)
    dot = ((u * 8) % 1 - 0.5) ** 2 + ((v * 8) % 1 - 0.5) ** 2 < 0.06  # blue, with dots
    return (120, 170, 255) if dot else (56, 96, 210)


def main():
    n, out = int(sys.argv[1]), sys.argv[2]
    rows = b''.join(b'\0' + b''.join(bytes(pixel(x, y, n)) for x in range(n)) for y in range(n))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', n, n, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b'')
    with open(out, 'wb') as f:
        f.write(png)


if __name__ == '__main__':
    main()
