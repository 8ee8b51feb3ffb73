#!/usr/bin/env python3
"""Draws the plug-in's pictures and symbols and writes them as C++ sources.

Run: python3 tools/make_resources.py
Writes src/resources/HL_Resources.cpp (the PNG bytes and path streams). Standard library only;
every picture is drawn here, so the output is the same on every run.
"""
import math
import os
import struct
import zlib

# ---------------------------------------------------------------- PNG writing
def png(width, height, rows):
    """rows: list of bytes objects, each width*4 RGBA bytes."""
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")

class Canvas:
    def __init__(self, w, h, colour=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.rows = [bytearray(bytes(colour) * w) for _ in range(h)]

    def blend(self, x, y, colour, alpha=1.0):
        if 0 <= x < self.w and 0 <= y < self.h and alpha > 0:
            row = self.rows[y]
            i = x * 4
            a = alpha * colour[3] / 255.0
            for k in range(3):
                row[i + k] = int(row[i + k] * (1 - a) + colour[k] * a + 0.5)
            row[i + 3] = min(255, int(row[i + 3] + (255 - row[i + 3]) * a + 0.5))

    def fill_rect(self, x, y, w, h, colour):
        x0, x1 = max(0, x), min(self.w, x + w)
        if x1 <= x0:
            return
        span = bytes(colour) * (x1 - x0)
        for yy in range(max(0, y), min(self.h, y + h)):
            self.rows[yy][x0 * 4:x1 * 4] = span

    def vertical_gradient(self, top, bottom, x=0, y=0, w=None, h=None):
        w = self.w if w is None else w
        h = self.h if h is None else h
        for i in range(h):
            t = i / max(1, h - 1)
            c = tuple(int(top[k] + (bottom[k] - top[k]) * t) for k in range(4))
            self.fill_rect(x, y + i, w, 1, c)

    def frame(self, x, y, w, h, colour):
        self.fill_rect(x, y, w, 1, colour)
        self.fill_rect(x, y + h - 1, w, 1, colour)
        self.fill_rect(x, y, 1, h, colour)
        self.fill_rect(x + w - 1, y, 1, h, colour)

    def disc(self, cx, cy, r, colour, y0=0, y1=None):
        y1 = self.h if y1 is None else y1
        for y in range(max(y0, int(cy - r - 1)), min(y1, int(cy + r + 2))):
            for x in range(max(0, int(cx - r - 1)), min(self.w, int(cx + r + 2))):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.blend(x, y, colour, max(0.0, min(1.0, r - d + 0.5)))

    def line(self, x0, y0, x1, y1, colour, width=1.5, ylimit=None):
        lo_y = int(min(y0, y1) - width - 1)
        hi_y = int(max(y0, y1) + width + 2)
        if ylimit:
            lo_y, hi_y = max(lo_y, ylimit[0]), min(hi_y, ylimit[1])
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9
        for y in range(max(0, lo_y), min(self.h, hi_y)):
            for x in range(max(0, int(min(x0, x1) - width - 1)), min(self.w, int(max(x0, x1) + width + 2))):
                px, py = x + 0.5, y + 0.5
                t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
                d = math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))
                self.blend(x, y, colour, max(0.0, min(1.0, width / 2 - d + 0.5)))

    def encode(self):
        return png(self.w, self.h, self.rows)

# a 5 x 7 pixel font for the few titles drawn into the pictures
FONT = {
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    ".": ["00000", "00000", "00000", "00000", "00000", "00000", "00100"],
    "0": ["01110", "10011", "10101", "10101", "10101", "11001", "01110"],
    " ": ["00000"] * 7,
}

def text(canvas, x, y, s, colour, scale):
    for ch in s:
        glyph = FONT[ch]
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit == "1":
                    canvas.fill_rect(x + gx * scale, y + gy * scale, scale, scale, colour)
        x += 6 * scale

# ---------------------------------------------------------------- the pictures
def button_background(on):
    c = Canvas(80, 20)
    if on:
        c.vertical_gradient((255, 190, 90, 255), (220, 120, 20, 255))
    else:
        c.vertical_gradient((120, 120, 120, 255), (70, 70, 70, 255))
    c.frame(0, 0, 80, 20, (40, 40, 40, 255))
    return c

def key(white, down):
    w, h = (19, 107) if white else (13, 66)
    c = Canvas(w, h)
    if white:
        c.vertical_gradient((250, 250, 250, 255) if not down else (205, 205, 205, 255), (225, 225, 225, 255) if not down else (180, 180, 180, 255))
        c.frame(0, 0, w, h, (90, 90, 90, 255))
    else:
        c.vertical_gradient((40, 40, 40, 255) if not down else (90, 90, 90, 255), (10, 10, 10, 255) if not down else (60, 60, 60, 255))
        c.fill_rect(2, h - 6, w - 4, 4, (70, 70, 70, 255) if not down else (110, 110, 110, 255))
    return c

def knob_strip(lcd):
    frames, fw, fh = 128, 40, 60
    c = Canvas(fw, fh * frames)
    body = (30, 60, 60, 255) if lcd else (60, 60, 60, 255)
    rim = (90, 200, 190, 255) if lcd else (150, 150, 150, 255)
    pointer = (160, 255, 240, 255) if lcd else (255, 165, 0, 255)
    track = (40, 90, 90, 255) if lcd else (45, 45, 45, 255)
    cx, r = 20.0, 15.0
    for f in range(frames):
        top = f * fh
        cy = top + 26.0
        limit = (top, top + fh)
        # the value arc from the lowest to the current position
        start = math.radians(135)
        sweep = math.radians(270) * f / (frames - 1)
        c.disc(cx, cy, r + 3.0, track, *limit)
        steps = max(2, int(40 * f / (frames - 1)) + 2)
        for s in range(steps):
            a = start + sweep * s / (steps - 1)
            c.disc(cx + math.cos(a) * (r + 1.5), cy + math.sin(a) * (r + 1.5), 1.3, pointer, *limit)
        c.disc(cx, cy, r - 1.0, rim, *limit)
        c.disc(cx, cy, r - 2.5, body, *limit)
        a = start + sweep
        c.line(cx, cy, cx + math.cos(a) * (r - 4), cy + math.sin(a) * (r - 4), pointer, 2.2, limit)
    return c

def switch(on_colour):
    c = Canvas(30, 40)
    for f in range(2):
        c.vertical_gradient((80, 80, 80, 255), (45, 45, 45, 255), 0, f * 20, 30, 20)
        c.frame(0, f * 20, 30, 20, (25, 25, 25, 255))
        led = on_colour if f == 1 else (35, 35, 35, 255)
        c.fill_rect(10, f * 20 + 7, 10, 6, led)
    return c

def checkbox():
    c = Canvas(16, 32)
    for f in range(2):
        c.fill_rect(1, f * 16 + 1, 14, 14, (240, 240, 240, 255))
        c.frame(1, f * 16 + 1, 14, 14, (60, 60, 60, 255))
        if f == 1:
            c.line(4, 20, 7, 27, (40, 40, 40, 255), 2.0)
            c.line(7, 27, 12, 19, (40, 40, 40, 255), 2.0)
    return c

def edit_page(index, accent):
    c = Canvas(616, 552)
    c.vertical_gradient((62, 62, 66, 255), (38, 38, 42, 255))
    c.fill_rect(0, 0, 616, 4, accent)
    # section plates; each page gets its own arrangement
    columns = 2 + index % 3
    rows = 2 + (index // 3) % 3
    gap = 12
    pw = (616 - gap * (columns + 1)) // columns
    ph = (552 - 20 - gap * (rows + 1)) // rows
    for r in range(rows):
        for col in range(columns):
            x = gap + col * (pw + gap)
            y = 20 + gap + r * (ph + gap)
            c.fill_rect(x, y, pw, ph, (52, 52, 56, 255))
            c.frame(x, y, pw, ph, (80, 80, 86, 255))
            c.fill_rect(x + 1, y + 1, pw - 2, 3, accent)
    return c

def waveforms():
    c = Canvas(67, 71 * 32)
    colour = (60, 60, 60, 255)
    def shape(n, t):
        if n == 0: return math.sin(2 * math.pi * t)
        if n == 1: return 1 - 4 * abs(t - 0.5) if True else 0
        if n == 2: return 1 - 2 * t
        if n == 3: return 1.0 if t < 0.5 else -1.0
        # the others: spectral waves, each a different set of harmonics
        total, norm = 0.0, 0.0
        for h in range(1, 9):
            weight = ((n * 7 + h * 13) % 11) / 10.0 / h
            total += weight * math.sin(2 * math.pi * h * t + (n % 3) * h * 0.4)
            norm += weight
        return total / (norm or 1)
    for n in range(71):
        top = n * 32
        prev = None
        for x in range(4, 63):
            t = (x - 4) / 58.0
            y = top + 16 - shape(n, t) * 11
            if prev is not None:
                c.line(prev[0], prev[1], x, y, colour, 1.4, (top, top + 32))
            prev = (x, y)
    return c

def about():
    c = Canvas(274, 540)
    c.vertical_gradient((70, 70, 76, 255), (20, 20, 24, 255))
    for i in range(12):
        c.disc(137, 150, 100 - i * 8, (255, 165, 0, 20 + i * 6))
    text(c, 137 - 8 * 6 * 3 // 2, 300, "HOLVARIN", (235, 235, 235, 255), 3)
    text(c, 137 - 5 * 6 * 2 // 2, 340, "5.0.0", (255, 165, 0, 255), 2)
    return c

def lcd_background():
    c = Canvas(500, 500)
    c.vertical_gradient((46, 84, 80, 255), (22, 48, 46, 255))
    for y in range(0, 500, 4):
        c.fill_rect(0, y, 500, 1, (40, 76, 72, 255))
    return c

def logo():
    c = Canvas(230, 40)
    text(c, 8, 6, "HOLVARIN", (220, 220, 220, 255), 4)
    c.fill_rect(8, 36, 190, 2, (255, 165, 0, 255))
    return c

def background(kind):
    w, h = 1200, 800
    c = Canvas(w, h)
    state = [12345]
    def rnd():
        state[0] = (state[0] * 1103515245 + 12345) & 0x7FFFFFFF
        return state[0] / 0x7FFFFFFF
    if kind == "dm":
        for y in range(h):
            v = int(70 - 30 * y / h + rnd() * 10)
            c.fill_rect(0, y, w, 1, (v, v, v + 3, 255))
    elif kind == "rw":
        for y in range(h):
            g = math.sin(y * 0.11) * 0.5 + math.sin(y * 0.023 + 1.3) * 0.5
            r = int(110 + 35 * g + rnd() * 8)
            c.fill_rect(0, y, w, 1, (r, int(r * 0.45), int(r * 0.25), 255))
    else:
        cell = 8
        if kind == "green":
            palette = [(62, 74, 48, 255), (44, 52, 36, 255), (88, 92, 62, 255), (30, 34, 26, 255)]
        else:
            palette = [(215, 215, 205, 255), (185, 188, 178, 255), (150, 152, 146, 255), (235, 235, 228, 255)]
        blobs = [(rnd() * w, rnd() * h, 30 + rnd() * 90, int(rnd() * 4)) for _ in range(160)]
        for gy in range(h // cell):
            for gx in range(w // cell):
                x, y = gx * cell + cell / 2, gy * cell + cell / 2
                colour = palette[0]
                for bx, by, br, bc in blobs:
                    if (x - bx) ** 2 + (y - by) ** 2 < br * br:
                        colour = palette[bc]
                c.fill_rect(gx * cell, gy * cell, cell, cell, colour)
    return c

PAGE_NAMES = ["osc", "filter", "filter_linked", "vocoder", "vocoder_linked", "lfos", "ctrl", "common", "singlefx",
              "assign", "eq", "fx_off", "fx_del", "fx_rev", "fx_rev_feedback", "fx_rev_pattern", "globals", "multi",
              "settings_standalone", "settings_vst"]

def build_images():
    images = [
        ("buttonbkg_on", button_background(True)),
        ("buttonbkg_off", button_background(False)),
        ("keywhiteup", key(True, False)),
        ("keyblackup", key(False, False)),
        ("keywhitedown", key(True, True)),
        ("keyblackdown", key(False, True)),
        ("knob_v_40x60_0_127", knob_strip(False)),
        ("knob_v_40x60_0_127_lcd", knob_strip(True)),
        ("button_30x20_darkgrey_red", switch((230, 30, 30, 255))),
        ("button_30x20_darkgrey_green", switch((40, 210, 60, 255))),
        ("button_checkbox", checkbox()),
    ]
    accents = [(255, 165, 0, 255), (120, 170, 230, 255), (200, 80, 80, 255), (110, 190, 120, 255)]
    for i, name in enumerate(PAGE_NAMES):
        images.append(("editpage_" + name, edit_page(i, accents[i % len(accents)])))
    images += [
        ("waveforms", waveforms()),
        ("about", about()),
        ("lcd_background", lcd_background()),
        (None, None),
        ("hl_logo", logo()),
        ("background_dm", background("dm")),
        ("background_rw", background("rw")),
        ("background_green_camo", background("green")),
        ("background_white_camo", background("white")),
    ]
    assert len(images) == 40
    return images

# ---------------------------------------------------------------- path streams
class PathStream:
    def __init__(self):
        self.data = bytearray(b"n")
    def m(self, x, y): self.data += b"m" + struct.pack("<ff", x, y)
    def l(self, x, y): self.data += b"l" + struct.pack("<ff", x, y)
    def q(self, x1, y1, x2, y2): self.data += b"q" + struct.pack("<ffff", x1, y1, x2, y2)
    def c(self): self.data += b"c"
    def done(self, size):
        self.data += b"e"
        assert len(self.data) <= size, (len(self.data), size)
        # the end marker stops reading; the rest of the stream is padding
        return bytes(self.data) + b"\x00" * (size - len(self.data))

def rounded_rect(p, x, y, w, h, r):
    p.m(x + r, y); p.l(x + w - r, y); p.q(x + w, y, x + w, y + r); p.l(x + w, y + h - r)
    p.q(x + w, y + h, x + w - r, y + h); p.l(x + r, y + h); p.q(x, y + h, x, y + h - r)
    p.l(x, y + r); p.q(x, y, x + r, y); p.c()

def folder_icon():
    # stored upside down (y grows upwards); the look and feel mirrors it on loading
    p = PathStream()
    rounded_rect(p, 0, 0, 24, 15, 1.5)
    p.m(0, 15); p.l(0, 18); p.q(0, 19, 1, 19); p.l(8, 19); p.q(9, 19, 9.5, 18); p.l(10.5, 16); p.l(23, 16); p.l(23, 15); p.c()
    rounded_rect(p, 2, 2, 20, 11, 1.0)
    return p.done(749)

def file_icon():
    p = PathStream()
    p.m(0, 0); p.l(12, 0); p.l(18, 6); p.l(18, 24); p.l(0, 24); p.c()
    p.m(12, 0); p.l(12, 6); p.l(18, 6); p.c()
    return p.done(398)

def lock_icon():
    p = PathStream()
    rounded_rect(p, 0, 9, 16, 12, 1.5)
    # the shackle: an arch of two rounded strokes
    p.m(3, 9); p.l(3, 5); p.q(3, 0, 8, 0); p.q(13, 0, 13, 5); p.l(13, 9); p.l(11, 9); p.l(11, 5)
    p.q(11, 2, 8, 2); p.q(5, 2, 5, 5); p.l(5, 9); p.c()
    # the key hole
    p.m(7, 13); p.l(9, 13); p.l(9, 18); p.l(7, 18); p.c()
    return p.done(1169)

# ---------------------------------------------------------------- C++ output
def cpp_bytes(name, data):
    lines = []
    for i in range(0, len(data), 24):
        lines.append("    " + ",".join(str(b) for b in data[i:i + 24]) + ",")
    return "static const unsigned char %s[] =\n{\n%s\n};\n" % (name, "\n".join(lines))

def main():
    out = ["// Generated by make_resources.py: the plug-in's pictures (PNG) and symbols (path streams).",
           "// Edit the script, not this file.", "", '#include "resources/HL_Resources.h"', "", "namespace", "{"]
    images = build_images()
    for i, (name, canvas) in enumerate(images):
        if name is None:
            continue
        out.append(cpp_bytes("image%d" % i, canvas.encode()))
    icons = [("iconFolderData", folder_icon()), ("iconFileData", file_icon()), ("iconLockPatchData", lock_icon())]
    for name, data in icons:
        out.append(cpp_bytes(name, data))
    out.append("    struct Entry { const char* name; const unsigned char* data; int size; };")
    out.append("    const Entry entries[] =\n    {")
    for i, (name, canvas) in enumerate(images):
        if name is None:
            out.append("        { \"\", nullptr, 0 },")
        else:
            out.append("        { \"%s\", image%d, (int) sizeof (image%d) }," % (name, i, i))
    out.append("    };")
    out.append("}")
    out.append("""
const char* Resource::getImageData (int index, int& sizeInBytes)
{
    if (index < 0 || index >= (int) (sizeof (entries) / sizeof (entries[0])) || entries[index].data == nullptr)
    {
        sizeInBytes = 0;
        return nullptr;
    }

    sizeInBytes = entries[index].size;
    return reinterpret_cast<const char*> (entries[index].data);
}

const char* Resource::getImageName (int index)
{
    if (index < 0 || index >= (int) (sizeof (entries) / sizeof (entries[0])))
        return "";

    return entries[index].name;
}

const char* const Resources1::iconFolder = reinterpret_cast<const char*> (iconFolderData);
const int Resources1::iconFolderSize = (int) sizeof (iconFolderData);
const char* const Resources1::iconFile = reinterpret_cast<const char*> (iconFileData);
const int Resources1::iconFileSize = (int) sizeof (iconFileData);
const char* const Resources1::iconLockPatch = reinterpret_cast<const char*> (iconLockPatchData);
const int Resources1::iconLockPatchSize = (int) sizeof (iconLockPatchData);
""")
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "resources", "HL_Resources.cpp"), "w") as f:
        f.write("\n".join(out))

if __name__ == "__main__":
    main()
