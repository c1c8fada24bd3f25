#!/usr/bin/env python3
"""Writes the small hand-made seeds of the formats the data builder does not
write (run from this folder; the files are kept in the repository)."""
import os
import struct


def put(target, name, data):
    os.makedirs(target, exist_ok=True)
    with open(os.path.join(target, name), "wb") as f:
        f.write(data)


# Configuration: the main file, then "a.cfg" and "b.cfg", NUL-separated.
put("fuzz_config", "plain", b"AUTOSAVE=no\nSOUND = Yes ; comment\nDEBUGLEVEL=3\nLANGUAGE=GERMAN\n"
    b"GRAPHICS=vesa480.dll\nWVBLANK=1\nSAVEVMODE=false\nFULLBLT=TRUE\nVESA=0\n")
put("fuzz_config", "includes", b"# includes\n@a.cfg\nVESA=yes\n\0SOUND=0\n@b.cfg\n\0GRAPHICS=GUESS\n@a.cfg\n")
put("fuzz_config", "errors", b"   \t\nautosave=no\nDEBUGLEVEL=3 \nWVBLANK\n" + b"X" * 100 + b"\n\0\0")

# Preferences: 13 words and a war setup of 104 bytes.
words = [1, 12, 3, 40, 60, 1, 0, 1, 0, 1, 1, 0, 1]
war = struct.pack("<7H7H7H7H", *([1] * 7 + [1, 0, 1, 0, 1, 0, 1] + [1, 0, 0, 0, 0, 0, 0] + [1, 2, 3, 4, 1, 2, 3]))
war += struct.pack("<12i", 3, 2, 1, 4, 2, 1, 1, 0, 1, 10, 10, 15)
war = war[:104].ljust(104, b"\0")
put("fuzz_prefs", "settings", struct.pack("<13i", *words) + war)
put("fuzz_prefs", "short", struct.pack("<4i", 0, 5, 9, 250))


def pcx(w, h):
    head = bytearray(128)
    head[0:4] = bytes([10, 5, 1, 8])
    struct.pack_into("<HHHH", head, 4, 0, 0, w - 1, h - 1)
    head[65] = 1
    struct.pack_into("<HH", head, 66, w, 1)
    rows = bytearray()
    for y in range(h):
        x = 0
        while x < w:
            p = (x // 3 + y * 7) & 0xFF
            n = 1
            while x + n < w and (((x + n) // 3 + y * 7) & 0xFF) == p and n < 63:
                n += 1
            if n > 1 or p >= 192:
                rows += bytes([0xC0 | n, p])
            else:
                rows.append(p)
            x += n
    return bytes(head) + bytes(rows) + bytes([12]) + bytes((i * 5) & 0xFF for i in range(768))


put("fuzz_pcx", "small", pcx(13, 7))
put("fuzz_pcx", "runs", pcx(64, 3))


def chunk(tag, data):
    out = tag + struct.pack(">I", len(data)) + data
    return out + (b"\0" if len(data) & 1 else b"")


def iff(kind, w, h, body, compression=0, masking=0):
    bmhd = struct.pack(">HHhhBBBBHBBhh", w, h, 0, 0, 8, masking, compression, 0, 42, 1, 1, w, h)
    cmap = bytes(i & 0xFF for i in range(768))
    data = kind + chunk(b"BMHD", bmhd) + chunk(b"CMAP", cmap) + chunk(b"BODY", body)
    return b"FORM" + struct.pack(">I", len(data)) + data


def byterun(row):
    out = bytearray()
    i = 0
    while i < len(row):
        n = 1
        while i + n < len(row) and row[i + n] == row[i] and n < 128:
            n += 1
        if n > 1:
            out += bytes([257 - n, row[i]])
        else:
            out += bytes([0, row[i]])
        i += n
    return bytes(out)


pbm_body = b"".join(bytes((x + 16 * y) & 0xFF for x in range(9)) + b"\0" for y in range(5))
put("fuzz_pictures", "pbm", iff(b"PBM ", 9, 5, pbm_body))
planes = bytearray()
for y in range(4):
    row = bytearray()
    for k in range(8):
        bits = bytearray(2)
        for x in range(16):
            if (((x + y) & 0xFF) >> k) & 1:
                bits[x // 8] |= 0x80 >> (x % 8)
        row += bits
    planes += byterun(row)
put("fuzz_pictures", "ilbm", iff(b"ILBM", 16, 4, bytes(planes), compression=1))
put("fuzz_pictures", "pcx", pcx(20, 6))


def gif(w, h, interlaced=False, local=False):
    out = b"GIF89a" + struct.pack("<HHBBB", w, h, 0x87, 3, 0)
    out += bytes((i * 3) & 0xFF for i in range(768))
    flags = (0x40 if interlaced else 0) | (0x87 if local else 0)
    out += b"," + struct.pack("<HHHHB", 0, 0, w, h, flags)
    if local:
        out += bytes((255 - i) & 0xFF for i in range(768))
    # Literal codes of 9 bits with a clear code before every 250: the table
    # never grows past what 9 bits hold.
    codes, pixels = [256], [((x + y) * 5) & 0xFF for y in range(h) for x in range(w)]
    for i, p in enumerate(pixels):
        if i and i % 250 == 0:
            codes.append(256)
        codes.append(p)
    codes.append(257)
    acc = nbits = 0
    data = bytearray()
    for c in codes:
        acc |= c << nbits
        nbits += 9
        while nbits >= 8:
            data.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8
    if nbits:
        data.append(acc & 0xFF)
    out += bytes([8])
    for i in range(0, len(data), 255):
        block = data[i:i + 255]
        out += bytes([len(block)]) + block
    return out + b"\0;"


put("fuzz_pictures", "gif", gif(12, 9))
put("fuzz_pictures", "gif_interlaced", gif(7, 16, interlaced=True, local=True))

# The shape-cache block of a saved game.
block = struct.pack("<I", 3)
for path, ident in ((b"shapes\\misc.shp", 0x10000), (b"shapes\\cursors.shp", 0x10100),
                    (b"shapes\\missing.shp", 0x10200)):
    block += struct.pack("<I", len(path) + 1) + path + b"\0" + struct.pack("<I", ident)
put("fuzz_shape_cache", "three", block)
put("fuzz_shape_cache", "empty", struct.pack("<I", 0))

# CD tracks of every kind of PCM the disc folder takes: CD stereo, mono
# 8-bit, 24-bit with six channels, and a format chunk after the data.
def wav(channels, rate, bits, frames, fmt_last=False):
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits)
    data = bytes((i * 37) & 0xFF for i in range(frames * block))
    chunks = [b"fmt " + struct.pack("<I", len(fmt)) + fmt, b"data" + struct.pack("<I", len(data)) + data]
    if fmt_last:
        chunks.reverse()
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


put("fuzz_cd_track", "cd_stereo", wav(2, 44100, 16, 50))
put("fuzz_cd_track", "mono_8bit", wav(1, 22050, 8, 70))
put("fuzz_cd_track", "six_channels_24bit", wav(6, 48000, 24, 9))
put("fuzz_cd_track", "format_after_data", wav(1, 11025, 32, 5, fmt_last=True))
