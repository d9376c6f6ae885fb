#!/usr/bin/env python3
"""Draws the news panel's loading picture, assets/loader.gif: eight frames of a ring of
dots with one bright dot going round. Run by hand; the GIF is kept in the repository."""
import math
import struct
import sys

SIZE = 24
FRAMES = 8
# Palette: the background (transparent), then greens from pale to strong.
PALETTE = [(255, 255, 255), (210, 230, 210), (150, 200, 150), (60, 150, 60), (0, 128, 0)]


def frame(step):
    pixels = [[0] * SIZE for _ in range(SIZE)]
    for dot in range(FRAMES):
        angle = 2 * math.pi * dot / FRAMES
        cx = SIZE / 2 + 8 * math.cos(angle)
        cy = SIZE / 2 + 8 * math.sin(angle)
        age = (step - dot) % FRAMES
        colour = 4 if age == 0 else 3 if age == 1 else 2 if age == 2 else 1
        for y in range(SIZE):
            for x in range(SIZE):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= 2.6 ** 2:
                    pixels[y][x] = colour
    return [p for row in pixels for p in row]


def lzw(indices, min_code_size):
    clear = 1 << min_code_size
    end = clear + 1
    out, bits, nbits = bytearray(), 0, 0
    code_size = min_code_size + 1

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += code_size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    emit(clear)
    current = ()
    for index in indices:
        candidate = current + (index,)
        if candidate in table:
            current = candidate
            continue
        emit(table[current])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << code_size) and code_size < 12:
                code_size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            next_code = end + 1
            code_size = min_code_size + 1
        current = (index,)
    if current:
        emit(table[current])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def main(path):
    colours = PALETTE + [(0, 0, 0)] * (8 - len(PALETTE))
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", SIZE, SIZE, 0xF2, 0, 0)  # global table of 8 colours
    for r, g, b in colours:
        data += bytes((r, g, b))
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for step in range(FRAMES):
        data += b"\x21\xF9\x04\x09" + struct.pack("<H", 10) + b"\x00\x00"  # 100 ms, index 0 clear
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        data += b"\x03"
        packed = lzw(frame(step), 3)
        for i in range(0, len(packed), 255):
            chunk = packed[i:i + 255]
            data += bytes((len(chunk),)) + chunk
        data += b"\x00"
    data += b"\x3B"
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/loader.gif")
