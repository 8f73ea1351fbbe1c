#!/usr/bin/env python3
"""Draws inhalt's title picture and writes it as a 640x350 sixteen-colour PCX file (version 5,
four planes of one bit, run-length coded, the EGA palette in the header).

Colours 6, 13 and 10 are the ones the viewer cycles (white, bright blue, bright red) and
colour 8 the one it blinks (dark red, green): the molecules are drawn in them.

usage: make_title_picture.py OUTPUT.pcx
"""
import math
import struct
import sys

W, H = 640, 350

# The sixteen EGA colours as 8-bit triples.
PALETTE = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
    (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
    (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255),
]

# A 5x7 font for the letters the picture uses.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    " ": ["00000"] * 7,
}


def blank():
    return [[1] * W for _ in range(H)]  # dark blue ground


def rect(img, x0, y0, x1, y1, c):
    for y in range(max(0, y0), min(H, y1 + 1)):
        row = img[y]
        for x in range(max(0, x0), min(W, x1 + 1)):
            row[x] = c


def disc(img, cx, cy, r, c, ring=None):
    for y in range(max(0, cy - r), min(H, cy + r + 1)):
        for x in range(max(0, cx - r), min(W, cx + r + 1)):
            d = (x - cx) ** 2 + ((y - cy) * 1.37) ** 2  # EGA pixels are taller than wide
            if d <= r * r:
                img[y][x] = ring if ring is not None and d > (r - 3) ** 2 else c


def line(img, x0, y0, x1, y1, c, width=3):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        x = x0 + (x1 - x0) * i / steps
        y = y0 + (y1 - y0) * i / steps
        rect(img, int(x) - width // 2, int(y) - width // 2, int(x) + width // 2,
             int(y) + width // 2, c)


def text(img, s, x, y, scale, c, shadow=None):
    for ch in s:
        glyph = FONT[ch]
        for gy, bits in enumerate(glyph):
            for gx, bit in enumerate(bits):
                if bit == "1":
                    px, py = x + gx * scale, y + gy * scale * 137 // 100
                    ph = scale * 137 // 100
                    if shadow is not None:
                        rect(img, px + 2, py + 2, px + scale + 1, py + ph + 1, shadow)
                    rect(img, px, py, px + scale - 1, py + ph - 1, c)
        x += 6 * scale


def text_width(s, scale):
    return len(s) * 6 * scale - scale


def draw():
    img = blank()
    rect(img, 0, 0, W - 1, 5, 9)
    rect(img, 0, H - 6, W - 1, H - 1, 9)
    title = "TBX"
    text(img, title, (W - text_width(title, 14)) // 2, 22, 14, 14, shadow=0)
    sub = "QV-ARBEITSGRUPPE CHEMIE"
    text(img, sub, (W - text_width(sub, 4)) // 2, 166, 4, 15)
    sub2 = "PROGRAMME FUER DEN CHEMIEUNTERRICHT"
    text(img, sub2, (W - text_width(sub2, 2)) // 2, 210, 2, 11)
    # A water molecule on the left, carbon dioxide on the right, in the animated colours.
    line(img, 90, 280, 60, 318, 7)
    line(img, 90, 280, 120, 318, 7)
    disc(img, 90, 280, 26, 12, ring=4)
    disc(img, 60, 318, 15, 6, ring=7)
    disc(img, 120, 318, 15, 6, ring=7)
    line(img, 480, 295, 600, 295, 7)
    disc(img, 540, 295, 20, 8, ring=0)
    disc(img, 490, 295, 22, 13, ring=5)
    disc(img, 590, 295, 22, 10, ring=2)
    bottom = "INHALT"
    text(img, bottom, (W - text_width(bottom, 3)) // 2, 285, 3, 7)
    return img


def encode_row(row_bytes):
    out = bytearray()
    i = 0
    while i < len(row_bytes):
        b = row_bytes[i]
        n = 1
        while i + n < len(row_bytes) and row_bytes[i + n] == b and n < 63:
            n += 1
        if n > 1 or b >= 0xC0:
            out += bytes([0xC0 | n, b])
        else:
            out.append(b)
        i += n
    return out


def pcx(img):
    header = bytearray(128)
    struct.pack_into("<BBBBHHHHHH", header, 0, 10, 5, 1, 1, 0, 0, W - 1, H - 1, 640, 350)
    for i, (r, g, b) in enumerate(PALETTE):
        header[16 + 3 * i:19 + 3 * i] = bytes([r, g, b])
    header[65] = 4
    struct.pack_into("<HH", header, 66, W // 8, 1)
    data = bytearray()
    for y in range(H):
        for plane in range(4):
            bits = bytearray(W // 8)
            for x in range(W):
                if img[y][x] >> plane & 1:
                    bits[x >> 3] |= 0x80 >> (x & 7)
            data += encode_row(bits)
    return bytes(header) + bytes(data)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(pcx(draw()))
