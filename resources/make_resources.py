#!/usr/bin/env python3
"""Writes the program's embedded resources: the start and finish sounds, the check box
bitmaps, the button glyphs and the program icon (with the larger sizes of the desktop's icon
theme).

The files are committed beside this script; run it again (python3 make_resources.py) after
changing a picture or a sound. `python3 make_resources.py FOLDER` writes them into FOLDER
instead (its sounds/ and images/), which the build's check compares with the committed ones.
Standard library only, and the output is the same bytes on every run: no time stamps, no
randomness.
"""

import math
import os
import struct
import sys
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOUNDS = os.path.join(HERE, "sounds")
IMAGES = os.path.join(HERE, "images")


def write_file(path, data):
    with open(path, "wb") as f:
        f.write(data)


# --- Sounds ----------------------------------------------------------------------------------

RATE = 22050

# Equal-tempered note frequencies in Hz.
C4, G4, C5, E5, G5, C6 = 261.63, 392.00, 523.25, 659.26, 783.99, 1046.50


def chime(notes, seconds):
    """Mixes bell-like notes: (start s, frequency Hz, level, decay time constant s).

    Each note has a short raised-cosine attack so it starts at zero, and an exponential decay;
    the upper partials die away faster than the fundamental, which gives the soft bell colour.
    The whole sound fades to zero over its last quarter second and is scaled so that its
    loudest sample is half of full scale (-6 dBFS).
    """
    count = int(RATE * seconds)
    mix = [0.0] * count
    attack = 0.008
    partials = ((1.0, 1.0, 1.0), (2.0, 0.22, 0.5), (3.0, 0.06, 0.3))  # ratio, level, decay scale
    for start, freq, level, tau in notes:
        first = int(round(start * RATE))
        for n in range(first, count):
            t = (n - first) / RATE
            env = math.sin(0.5 * math.pi * t / attack) ** 2 if t < attack else 1.0
            value = 0.0
            for ratio, part_level, decay_scale in partials:
                value += part_level * math.exp(-t / (tau * decay_scale)) * math.sin(
                    2.0 * math.pi * freq * ratio * t)
            mix[n] += level * env * value
    fade = int(0.25 * RATE)
    for i in range(fade):
        mix[count - fade + i] *= math.cos(0.5 * math.pi * (i + 1) / fade) ** 2
    peak = max(abs(v) for v in mix)
    scale = 10.0 ** (-6.0 / 20.0) / peak
    return [v * scale for v in mix]


def write_wave(path, samples, sample_width):
    if sample_width == 2:
        frames = b"".join(struct.pack("<h", int(math.floor(v * 32767.0 + 0.5))) for v in samples)
    else:  # 8-bit PCM is unsigned, silence at 128
        frames = bytes(128 + int(math.floor(v * 127.0 + 0.5)) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(sample_width)
        w.setframerate(RATE)
        w.writeframes(frames)


def make_sounds():
    os.makedirs(SOUNDS, exist_ok=True)
    # Start: a rising C major arpeggio, the top note left to ring.
    start = chime([(0.00, C5, 1.0, 0.35),
                   (0.14, E5, 0.9, 0.35),
                   (0.28, G5, 0.85, 0.40),
                   (0.42, C6, 0.8, 0.60)], 2.0)
    write_wave(os.path.join(SOUNDS, "ID_START.wav"), start, 2)
    # Finish: the same notes falling, closing on a low C with its octave.
    finish = chime([(0.00, G5, 0.8, 0.30),
                    (0.16, E5, 0.85, 0.30),
                    (0.32, C5, 0.9, 0.35),
                    (0.56, C4, 1.0, 0.55),
                    (0.56, C5, 0.5, 0.50)], 2.0)
    write_wave(os.path.join(SOUNDS, "ID_FINISH.wav"), finish, 1)


# --- 16-colour bitmaps -----------------------------------------------------------------------

# The standard 16 Windows colours in their usual palette order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)


def bmp4(rows):
    """A Windows BMP (BITMAPINFOHEADER, 4 bits per pixel, uncompressed, bottom-up) of `rows`,
    a list of rows of palette indices from top to bottom."""
    height = len(rows)
    width = len(rows[0])
    stride = ((width * 4 + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, index in enumerate(row):
            line[x // 2] |= index << 4 if x % 2 == 0 else index
        pixels += line
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 0, 0, 16, 0)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return head + info + palette + bytes(pixels)


def canvas(width, height, colour):
    return [[colour] * width for _ in range(height)]


def check_box(ticked):
    """A 14 x 14 check box centred on button-face grey, 30 x 20 pixels: a dark frame all round,
    so that the box reads as a box on any background, a grey shadow inside it along the top and
    left, and a white inside."""
    img = canvas(30, 20, SILVER)
    left, top, size = 8, 3, 14
    right, bottom = left + size - 1, top + size - 1
    for i in range(size):
        img[top][left + i] = BLACK
        img[bottom][left + i] = BLACK
        img[top + i][left] = BLACK
        img[top + i][right] = BLACK
    for y in range(top + 1, bottom):
        for x in range(left + 1, right):
            img[y][x] = WHITE
    for i in range(1, size - 1):
        img[top + 1][left + i] = GREY
        img[top + i][left + 1] = GREY
    if ticked:
        # A tick three pixels thick in the 10 x 10 inside: column by column, its top row.
        tops = [3, 4, 5, 4, 3, 2, 1, 0]
        for col, first in enumerate(tops):
            for dy in range(3):
                img[top + 3 + first + dy][left + 3 + col] = GREEN
    return img


# Button glyphs: two square images side by side, normal then disabled. The bottom-left pixel
# holds the transparent colour; no picture uses olive.
GLYPH = 18
GLYPH_BACK = OLIVE


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def stroke(points, half_width):
    """A test for pixel centres lying on a thick polyline with round ends."""
    segments = list(zip(points, points[1:]))

    def inside(x, y):
        return any(segment_distance(x, y, a[0], a[1], b[0], b[1]) <= half_width
                   for a, b in segments)
    return inside


def polygon(points):
    """A test for pixel centres lying inside a polygon (even-odd rule)."""
    def inside(x, y):
        result = False
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                result = not result
        return result
    return inside


def glyph(shape, outline, fill):
    """The two-image strip of a shape: a dark outline round a bright fill, and beside it the
    disabled picture, the shape's silhouette in grey with a white edge one pixel down-right."""
    mask = [[shape(x + 0.5, y + 0.5) for x in range(GLYPH)] for y in range(GLYPH)]

    def on(x, y):
        return 0 <= x < GLYPH and 0 <= y < GLYPH and mask[y][x]

    normal = canvas(GLYPH, GLYPH, GLYPH_BACK)
    disabled = canvas(GLYPH, GLYPH, GLYPH_BACK)
    for y in range(GLYPH):
        for x in range(GLYPH):
            if on(x, y):
                edge = not (on(x - 1, y) and on(x + 1, y) and on(x, y - 1) and on(x, y + 1))
                normal[y][x] = outline if edge else fill
                disabled[y][x] = GREY
            elif on(x - 1, y - 1):
                disabled[y][x] = WHITE
    assert normal[GLYPH - 1][0] == GLYPH_BACK and disabled[GLYPH - 1][0] == GLYPH_BACK
    return [a + b for a, b in zip(normal, disabled)]


def make_bitmaps():
    os.makedirs(IMAGES, exist_ok=True)
    write_file(os.path.join(IMAGES, "UNCHECKBOX.bmp"), bmp4(check_box(False)))
    write_file(os.path.join(IMAGES, "CHECKBOX.bmp"), bmp4(check_box(True)))

    tick = stroke([(3.0, 9.5), (7.0, 13.5), (15.0, 4.5)], 1.9)
    cross = stroke([(4.0, 4.0), (14.0, 14.0)], 2.0)
    cross_back = stroke([(14.0, 4.0), (4.0, 14.0)], 2.0)
    arrow = polygon([(2.0, 6.5), (9.0, 6.5), (9.0, 2.5), (16.0, 9.0),
                     (9.0, 15.5), (9.0, 11.5), (2.0, 11.5)])
    write_file(os.path.join(IMAGES, "BTN_ENTER.bmp"), bmp4(glyph(tick, GREEN, LIME)))
    write_file(os.path.join(IMAGES, "BTN_EXIT.bmp"),
               bmp4(glyph(lambda x, y: cross(x, y) or cross_back(x, y), MAROON, RED)))
    write_file(os.path.join(IMAGES, "BTN_CONTINUE.bmp"), bmp4(glyph(arrow, GREEN, LIME)))


# --- Program icon ----------------------------------------------------------------------------

BLUE_FIGURE = (36, 84, 176)
MAROON_FIGURE = (132, 28, 44)


def figure(cx, head_y, head_r, body_y, body_rx, body_ry, foot):
    """A person seen from the front: a round head over rounded shoulders, cut off at `foot`."""
    def inside(x, y):
        if (x - cx) ** 2 + (y - head_y) ** 2 <= head_r ** 2:
            return True
        return y <= foot and ((x - cx) / body_rx) ** 2 + ((y - body_y) / body_ry) ** 2 <= 1.0
    return inside


def grown(cx, head_y, head_r, body_y, body_rx, body_ry, foot, by):
    return figure(cx, head_y, head_r + by, body_y, body_rx + by, body_ry + by, foot)


# Two people side by side, the one in front (maroon) parted from the one behind (blue) by a
# thin clear gap: the pair being compared. Coordinates are fractions of the icon's size.
# The figures stand on the same line, 15/16 of the way down: a pixel edge at 16 and at 32.
BACK_FIGURE = (0.35, 0.25, 0.145, 0.86, 0.25, 0.36, 0.9375)
FRONT_FIGURE = (0.65, 0.35, 0.155, 0.97, 0.27, 0.40, 0.9375)


def emblem_colour(x, y):
    """The colour at a point of the emblem, or None where it is clear. Both figures get a
    little lighter towards the top."""
    front = figure(*FRONT_FIGURE)
    if front(x, y):
        base = MAROON_FIGURE
    elif figure(*BACK_FIGURE)(x, y) and not grown(*FRONT_FIGURE, by=0.05)(x, y):
        base = BLUE_FIGURE
    else:
        return None
    light = 0.25 * (1.0 - y)
    return tuple(c + (255 - c) * light for c in base)


def render_emblem(size, samples=8):
    """RGBA rows, top to bottom, of the emblem at `size` pixels, antialiased by averaging
    samples x samples points per pixel; colours are not premultiplied."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0.0, 0.0, 0.0]
            covered = 0
            for sy in range(samples):
                for sx in range(samples):
                    colour = emblem_colour((px + (sx + 0.5) / samples) / size,
                                           (py + (sy + 0.5) / samples) / size)
                    if colour is not None:
                        covered += 1
                        for i in range(3):
                            total[i] += colour[i]
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                r, g, b = (int(math.floor(t / covered + 0.5)) for t in total)
                row.append((r, g, b, int(math.floor(255.0 * covered / samples ** 2 + 0.5))))
        rows.append(row)
    return rows


def rgba(rows):
    """The bare pixels, four bytes each (red, green, blue, alpha), rows from top to bottom: the
    program takes its window icon from these, with no image reader to find first, and a PNG
    holds them a row at a time."""
    return b"".join(bytes(c for pixel in row for c in pixel) for row in rows)


def png(rows):
    """A PNG, 8-bit RGBA, no filtering, of RGBA rows from top to bottom."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + rgba([row]) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon_image(rows):
    """One ICO image: BITMAPINFOHEADER (double height), BGRA rows bottom-up, then the AND mask
    with a set bit where the pixel is fully clear."""
    height, width = len(rows), len(rows[0])
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    info = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0,
                       len(colour) + len(mask), 0, 0, 0, 0)
    return info + colour + bytes(mask)


def ico(images):
    """A Windows ICO holding the given RGBA images, largest first. The 256-pixel image is stored
    as a PNG, as Windows keeps it; the smaller ones as bitmaps, which every reader takes."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    bodies = []
    for rows in images:
        size = len(rows)
        body = png(rows) if size >= 256 else icon_image(rows)
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
        bodies.append(body)
    return out + b"".join(bodies)


# The sizes of the desktop's icon theme besides the 32 x 32 of MAINICON.png, drawn at each size
# rather than scaled, for the installed program's menu entry and software centre.
DESKTOP_ICON_SIZES = (48, 64, 128, 256)


# The sizes of the Windows program's icon, from the 16 of a window's title bar to the 256 of
# Explorer's largest view, each drawn at its size.
WINDOWS_ICON_SIZES = (256, 128, 64, 48, 32, 24, 16)


def make_icon():
    os.makedirs(IMAGES, exist_ok=True)
    emblems = {size: render_emblem(size)
               for size in set(WINDOWS_ICON_SIZES + DESKTOP_ICON_SIZES + (32,))}
    write_file(os.path.join(IMAGES, "MAINICON.ico"), ico([emblems[s] for s in WINDOWS_ICON_SIZES]))
    write_file(os.path.join(IMAGES, "MAINICON.png"), png(emblems[32]))
    write_file(os.path.join(IMAGES, "MAINICON.rgba"), rgba(emblems[32]))
    for size in DESKTOP_ICON_SIZES:
        write_file(os.path.join(IMAGES, "MAINICON-%d.png" % size), png(emblems[size]))


if __name__ == "__main__":
    if len(sys.argv) > 2:
        sys.exit("usage: make_resources.py [output folder]")
    if len(sys.argv) == 2:
        SOUNDS = os.path.join(sys.argv[1], "sounds")
        IMAGES = os.path.join(sys.argv[1], "images")
    make_sounds()
    make_bitmaps()
    make_icon()
