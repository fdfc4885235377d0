#!/usr/bin/env python3
"""Draws the program's pictures (PNG, one ICO, one animated GIF) with nothing
but the standard library, so they can be remade anywhere without a network.

Run from this folder: python3 draw_images.py
"""
import math
import os
import struct
import zlib

SAMPLES = 4  # supersampling per axis for smooth edges


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.px = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def blend(self, x, y, rgb, alpha):
        if alpha <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        r0, g0, b0, a0 = self.px[y][x]
        a0 /= 255.0
        a = alpha + a0 * (1 - alpha)
        if a <= 0:
            return
        mix = [(c * alpha + c0 * a0 * (1 - alpha)) / a for c, c0 in zip(rgb, (r0, g0, b0))]
        self.px[y][x] = tuple(int(round(v)) for v in mix) + (int(round(a * 255)),)

    def shape(self, inside, rgb, opacity=1.0):
        """Fills every pixel by the share of its sub-samples for which inside(x, y) holds."""
        for y in range(self.height):
            for x in range(self.width):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES):
                            hits += 1
                if hits:
                    self.blend(x, y, rgb, opacity * hits / (SAMPLES * SAMPLES))

    def png(self):
        rows = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in self.px)
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))

    def ico(self):
        """A single 32-bit image in the classic bitmap form of an icon file."""
        w, h = self.width, self.height
        xor = b"".join(bytes((b, g, r, a)) for row in reversed(self.px) for (r, g, b, a) in row)
        mask_row = ((w + 31) // 32) * 4
        mask = b"\x00" * (mask_row * h)
        info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        image = info + xor + mask
        directory = struct.pack("<HHH", 0, 1, 1)
        entry = struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(image), 6 + 16)
        return directory + entry + image


def gif(frames, delay_cs):
    """An endlessly looping animated GIF of 16 greys; alpha below 50 % is transparent.

    The picture data is LZW-coded without compression: a clear code every few
    pixels keeps every code 5 bits wide, which every decoder accepts.
    """
    w, h = frames[0].width, frames[0].height
    palette = b"".join(bytes((g, g, g)) for g in range(0, 256, 17))
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF3, 0, 0) + palette)
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for frame in frames:
        pixels = []
        for row in frame.px:
            for (r, g, b, a) in row:
                pixels.append(0 if a < 128 else max(1, min(15, round((r + g + b) / 3 / 17))))
        out += b"\x21\xf9\x04\x09" + struct.pack("<H", delay_cs) + b"\x00\x00"
        out += b"\x2c" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        codes = [16]
        for i, p in enumerate(pixels):
            if i and i % 12 == 0:
                codes.append(16)
            codes.append(p)
        codes.append(17)
        acc = nbits = 0
        data = bytearray()
        for code in codes:
            acc |= code << nbits
            nbits += 5
            while nbits >= 8:
                data.append(acc & 0xFF)
                acc >>= 8
                nbits -= 8
        if nbits:
            data.append(acc & 0xFF)
        out += b"\x04"
        for i in range(0, len(data), 255):
            block = data[i:i + 255]
            out += bytes((len(block),)) + block
        out += b"\x00"
    return bytes(out + b"\x3b")


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def line(ax, ay, bx, by, width):
    return lambda x, y: segment_distance(x, y, ax, ay, bx, by) <= width / 2


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def save(path, data):
    with open(path, "wb") as f:
        f.write(data)


def window_shadow():
    # 210 x 143: a white middle with a soft grey fringe of 5 px left and right,
    # 3-4 px at the top and 5-7 px at the bottom.
    c = Canvas(210, 143)
    inner = (5, 3, 205, 136)
    for y in range(c.height):
        for x in range(c.width):
            dx = max(inner[0] - x - 0.5, 0, x + 0.5 - inner[2])
            dy = max(inner[1] - y - 0.5, 0, y + 0.5 - inner[3])
            d = math.hypot(dx, dy)
            if d == 0:
                c.px[y][x] = (255, 255, 255, 255)
            else:
                c.px[y][x] = (0, 0, 0, max(0, int(70 * (1 - d / 7.5))))
    return c


def close_button(background):
    c = Canvas(38, 30)
    if background:
        c.shape(lambda x, y: True, background)
    c.shape(line(14, 10, 24, 20, 1.6), (255, 255, 255))
    c.shape(line(24, 10, 14, 20, 1.6), (255, 255, 255))
    return c


def eye(grey, struck):
    c = Canvas(18, 18)
    rgb = (grey, grey, grey)
    def lid(x, y):
        # the outline of an almond between two circle arcs
        upper = (x - 9) ** 2 + (y - 15.5) ** 2
        lower = (x - 9) ** 2 + (y - 2.5) ** 2
        outer = upper <= 10.5 ** 2 and lower <= 10.5 ** 2
        inner = upper <= 9.2 ** 2 and lower <= 9.2 ** 2
        return outer and not inner
    c.shape(lid, rgb)
    c.shape(circle(9, 9, 2.6), rgb)
    if struck:
        c.shape(line(3, 15, 15, 3, 1.5), rgb)
    return c


def page_button(direction, hovered):
    c = Canvas(36, 140)
    c.shape(rounded_rect(0, 0, 36, 140, 6), (40, 40, 40), 0.55 if hovered else 0.3)
    tip, back = (12, 24) if direction == "left" else (24, 12)
    c.shape(line(back, 58, tip, 70, 3), (255, 255, 255))
    c.shape(line(tip, 70, back, 82, 3), (255, 255, 255))
    return c


def spinner_sheet():
    # 6 x 2 cells of 32 x 32; cell k has its darkest dot at step k of 12.
    c = Canvas(192, 64)
    for cell in range(12):
        ox, oy = (cell % 6) * 32, (cell // 6) * 32
        for dot in range(12):
            angle = 2 * math.pi * dot / 12 - math.pi / 2
            age = (cell - dot) % 12
            grey = 90 + age * 12
            c.shape(circle(ox + 16 + 11 * math.cos(angle), oy + 16 + 11 * math.sin(angle), 2.4),
                    (grey, grey, grey), 1.0 - age * 0.06)
    return c


def program_icon():
    c = Canvas(32, 32)
    c.shape(circle(16, 16, 15), (76, 165, 241))
    c.shape(lambda x, y: 12 <= x <= 23 and abs(y - 16) <= (23 - x) * 0.6, (255, 255, 255))
    return c


def gradient(width, height, top, bottom):
    c = Canvas(width, height)
    for y in range(height):
        t = y / max(1, height - 1)
        colour = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        c.px[y] = [colour + (255,)] * width
    return c


def login_band():
    # The login window's top band, 395 x 80, in the kit's blue. The version
    # line takes the band's top 25 pixels on the left, so the logo sits below it.
    c = gradient(395, 80, (76, 165, 241), (45, 120, 200))
    c.shape(circle(40, 52, 17), (255, 255, 255), 0.9)
    c.shape(lambda x, y: 34 <= x <= 49 and abs(y - 52) <= (49 - x) * 0.6, (76, 165, 241))
    return c


def small_close(hovered):
    c = Canvas(25, 25)
    if hovered:
        c.shape(circle(12.5, 12.5, 12), (232, 17, 35))
    c.shape(line(8, 8, 17, 17, 1.6), (255, 255, 255))
    c.shape(line(17, 8, 8, 17, 1.6), (255, 255, 255))
    return c


def login_head():
    c = Canvas(22, 22)
    c.shape(circle(11, 7, 4.5), (150, 150, 150))
    c.shape(lambda x, y: (x - 11) ** 2 / 64 + (y - 21) ** 2 / 64 <= 1 and y <= 20, (150, 150, 150))
    return c


def login_lock():
    c = Canvas(22, 22)
    c.shape(lambda x, y: (x - 11) ** 2 + (y - 9) ** 2 <= 25 and (x - 11) ** 2 + (y - 9) ** 2 >= 9 and y <= 10,
            (150, 150, 150))
    c.shape(rounded_rect(4, 10, 18, 20, 2), (150, 150, 150))
    c.shape(circle(11, 15, 1.6), (255, 255, 255))
    return c


def loading_frames():
    frames = []
    for step in range(12):
        c = Canvas(32, 32)
        for dot in range(12):
            angle = 2 * math.pi * dot / 12 - math.pi / 2
            age = (step - dot) % 12
            grey = 40 + age * 15
            c.shape(circle(16 + 11 * math.cos(angle), 16 + 11 * math.sin(angle), 2.4), (grey, grey, grey),
                    1.0 if age < 8 else 0.0)
        frames.append(c)
    return frames


def update_background():
    # The update window's panel, 416 x 249. Qt reads pictures by their
    # content, so the form's ".jpg" name holds PNG data.
    c = gradient(416, 249, (240, 246, 252), (210, 228, 246))
    c.shape(rounded_rect(0, 0, 416, 30, 0), (76, 165, 241))
    return c


# The main window's title strip is blue (#4ca5f1) with white pictures; its
# buttons are 38 x 30 and a hovered button gets a darker band behind the picture.
TITLE_HOVER = (40, 132, 214)
WHITE = (255, 255, 255)


def title_button(glyph, hovered, opacity=1.0):
    c = Canvas(38, 30)
    if hovered:
        c.shape(lambda x, y: True, TITLE_HOVER)
    for part in glyph:
        c.shape(part, WHITE, opacity)
    return c


def outline(x0, y0, x1, y1, width):
    """The four sides of a rectangle as one shape."""
    sides = [line(x0, y0, x1, y0, width), line(x1, y0, x1, y1, width),
             line(x1, y1, x0, y1, width), line(x0, y1, x0, y0, width)]
    return lambda x, y: any(side(x, y) for side in sides)


def minimise_glyph():
    return [line(13, 15, 25, 15, 1.6)]


def maximise_glyph():
    return [outline(13.5, 9.5, 24.5, 20.5, 1.4)]


def restore_glyph():
    front = outline(12.5, 12.5, 21.5, 21.5, 1.4)
    back = outline(16.5, 8.5, 25.5, 17.5, 1.4)
    return [front, lambda x, y: back(x, y) and not (x < 22.2 and y > 11.8)]


def settings_glyph():
    def gear(x, y):
        d = math.hypot(x - 19, y - 15)
        angle = math.atan2(y - 15, x - 19)
        tooth = math.cos(8 * angle) > 0.3
        return 2.6 <= d <= (7.2 if tooth else 5.6)
    return [gear]


def speed_glyph():
    def dial(x, y):
        d = math.hypot(x - 19, y - 19)
        return 7.4 <= d <= 9.0 and y <= 19.5
    return [dial, line(19, 19, 23.5, 13, 1.6), circle(19, 19, 1.8)]


def mini_glyph(big):
    frame = outline(11.5, 8.5, 26.5, 21.5, 1.4)
    inner = rounded_rect(17, 13, 25, 20, 1) if big else rounded_rect(20, 16, 25, 20, 1)
    return [frame, inner]


def layout_glyph():
    return [outline(11.5, 8.5, 26.5, 21.5, 1.4), line(16.5, 9, 16.5, 21, 1.4), line(17, 15, 26, 15, 1.4)]


def collapse_tab(side, hovered, expand):
    # 14 x 46: a pale tab with a chevron pointing where the panel goes.
    c = Canvas(14, 46)
    c.shape(rounded_rect(0, 0, 14, 46, 3), (76, 165, 241) if hovered else (200, 220, 240))
    points_left = (side == "left") != expand
    tip, back = (5, 9) if points_left else (9, 5)
    rgb = WHITE if hovered else (76, 120, 170)
    c.shape(line(back, 18, tip, 23, 1.6), rgb)
    c.shape(line(tip, 23, back, 28, 1.6), rgb)
    return c


def stream_icon(stop, hovered):
    # 24 x 24, white on the coloured live buttons.
    c = Canvas(24, 24)
    c.shape(lambda x, y: 8.2 <= math.hypot(x - 12, y - 12) <= 9.8, WHITE)
    if stop:
        c.shape(rounded_rect(8, 8, 16, 16, 1.5), WHITE, 1.0 if hovered else 0.9)
    else:
        c.shape(circle(12, 12, 5 if hovered else 4.5), WHITE, 1.0 if hovered else 0.9)
    return c


def speed_test_icon():
    # 16 x 16: the speed dial in blue, for the node table's test button.
    c = Canvas(16, 16)
    blue = (36, 144, 235)
    c.shape(lambda x, y: 5.6 <= math.hypot(x - 8, y - 10) <= 7.0 and y <= 10.5, blue)
    c.shape(line(8, 10, 11.5, 5, 1.4), blue)
    c.shape(circle(8, 10, 1.5), blue)
    return c


def vote_button(rgb):
    # 50 x 60: a ballot box with a card going in, above a short text bar.
    c = Canvas(50, 60)
    c.shape(outline(14.5, 22.5, 35.5, 36.5, 1.6), rgb)
    c.shape(line(19, 22.5, 31, 22.5, 3), rgb)
    c.shape(rounded_rect(20, 12, 30, 24, 1), rgb)
    c.shape(rounded_rect(15, 44, 35, 47, 1.5), rgb)
    return c


def tab_glyph(kind):
    """The shapes of one picture of the right-hand panel's tab column, drawn
    around (25, 24) so that they sit above the text bar."""
    if kind == "chat":
        body = rounded_rect(13, 14, 37, 31, 4)
        inner = rounded_rect(14.7, 15.7, 35.3, 29.3, 2.6)
        tail = lambda x, y: 29 <= y <= 36 and 18 <= x <= 18 + (36 - y) * 0.9
        return [lambda x, y: (body(x, y) and not inner(x, y)) or tail(x, y),
                circle(19.5, 22.5, 1.6), circle(25, 22.5, 1.6), circle(30.5, 22.5, 1.6)]
    if kind == "audio":
        capsule = rounded_rect(21, 11, 29, 27, 4)
        return [capsule,
                lambda x, y: 8.6 <= math.hypot(x - 25, y - 21) <= 10.2 and y >= 21,
                line(25, 31, 25, 35, 1.7), line(20, 35.5, 30, 35.5, 1.7)]
    if kind == "audioing":
        return tab_glyph("audio") + [
            lambda x, y: 12.4 <= math.hypot(x - 25, y - 19) <= 13.8 and abs(y - 19) <= (x - 25) * 0.8,
            lambda x, y: 12.4 <= math.hypot(x - 25, y - 19) <= 13.8 and abs(y - 19) <= (25 - x) * 0.8]
    if kind == "onlineUser":
        return [circle(21, 17, 4.6),
                lambda x, y: (x - 21) ** 2 / 81 + (y - 35) ** 2 / 100 <= 1 and y <= 34,
                lambda x, y: 3.0 <= math.hypot(x - 31, y - 18) <= 4.4,
                lambda x, y: 7.0 <= math.hypot((x - 31) / 1.0, (y - 34) / 1.2) <= 8.4 and y <= 33 and x >= 29]
    if kind == "qa":
        ring_ = lambda x, y: 9.3 <= math.hypot(x - 25, y - 23) <= 11
        hook = lambda x, y: 2.6 <= math.hypot(x - 25, y - 20) <= 4.2 and (y <= 20 or x >= 25)
        return [ring_, hook, line(27.5, 23.2, 25, 25.2, 1.8), line(25, 25.2, 25, 27, 1.8), circle(25, 30, 1.2)]
    if kind == "notice":
        cone = lambda x, y: 19 <= x <= 33 and abs(y - 22) <= 3.5 + (x - 19) * 0.5
        return [rounded_rect(13, 18, 19.5, 26, 1.2), cone, line(16, 26, 18.5, 33, 2.2),
                lambda x, y: 2.2 <= math.hypot(x - 35, y - 22) <= 3.6 and x >= 36.2]
    if kind == "more":
        return [circle(17, 23, 2.6), circle(25, 23, 2.6), circle(33, 23, 2.6)]
    raise ValueError(kind)


def tab_button(kind, rgb, new_mark=False):
    # 50 x 60, like the answer-card button: the glyph above a short text bar;
    # a red dot in the corner marks news behind the tab.
    c = Canvas(50, 60)
    for part in tab_glyph(kind):
        c.shape(part, rgb)
    c.shape(rounded_rect(15, 44, 35, 47, 1.5), rgb)
    if new_mark:
        c.shape(circle(37.5, 12.5, 4), (232, 60, 60))
    return c


def combo_arrow(up):
    # 11 x 7: the drop-down chevron of the settings lists, pointing up while open.
    c = Canvas(11, 7)
    top, bottom = (5.5, 1.5) if up else (1.5, 5.5)
    c.shape(line(1.5, top, 5.5, bottom, 1.6), (153, 153, 153))
    c.shape(line(5.5, bottom, 9.5, top, 1.6), (153, 153, 153))
    return c


# Cursors of the paint overlay over slides. Each is scaled to its size when
# used, with the hot spot in the middle.
CURSOR_DARK = (40, 40, 40)


def cursor_pen():
    # 16 x 16, the tip at the lower left, where the stroke's points are laid.
    c = Canvas(16, 16)
    c.shape(line(3.5, 12.5, 13, 3, 3.2), WHITE)
    c.shape(line(3.5, 12.5, 13, 3, 1.8), CURSOR_DARK)
    c.shape(circle(2.2, 13.8, 1.3), (255, 0, 15))
    return c


def cursor_shape(kind, size):
    c = Canvas(size, size)
    m = size / 2
    c.shape(line(m, 2, m, size - 2, 1.2), CURSOR_DARK)
    c.shape(line(2, m, size - 2, m, 1.2), CURSOR_DARK)
    if kind == "circle":
        c.shape(lambda x, y: 5.5 <= math.hypot(x - m, y - m) <= 7, CURSOR_DARK)
    else:
        c.shape(outline(m - 6.5, m - 5, m + 6.5, m + 5, 1.4), CURSOR_DARK)
    return c


def cursor_line():
    c = Canvas(17, 17)
    c.shape(line(2.5, 14.5, 14.5, 2.5, 3), WHITE)
    c.shape(line(2.5, 14.5, 14.5, 2.5, 1.4), CURSOR_DARK)
    return c


def cursor_text():
    # 7 x 22: an I-beam.
    c = Canvas(7, 22)
    c.shape(line(3.5, 2, 3.5, 20, 1.4), CURSOR_DARK)
    c.shape(line(0.5, 1, 6.5, 1, 1.4), CURSOR_DARK)
    c.shape(line(0.5, 21, 6.5, 21, 1.4), CURSOR_DARK)
    return c


def cursor_eraser():
    c = Canvas(16, 16)
    c.shape(rounded_rect(1, 4, 15, 12, 2), CURSOR_DARK)
    c.shape(rounded_rect(2.2, 5.2, 8, 10.8, 1), (250, 170, 180))
    c.shape(rounded_rect(8.6, 5.2, 13.8, 10.8, 1), WHITE)
    return c


def flash_missing():
    # 60 x 60: a slide with a play mark, and a warning dot at its corner.
    c = Canvas(60, 60)
    c.shape(rounded_rect(6, 12, 50, 46, 4), (204, 214, 224))
    c.shape(lambda x, y: 22 <= x <= 36 and abs(y - 29) <= (36 - x) * 0.55, WHITE)
    c.shape(circle(48, 44, 9), (241, 127, 27))
    c.shape(line(48, 39, 48, 45.5, 2.2), WHITE)
    c.shape(circle(48, 49, 1.3), WHITE)
    return c


# Document library pictures: status pictures of the document cards, the page
# buttons' pictures, the card and page-button tools and the kind icons.
DOC_BACK = (240, 244, 250)
DOC_EDGE = (190, 200, 214)
DOC_BLUE = (76, 165, 241)
DOC_RED = (226, 76, 60)


def doc_arc(cx, cy, r, width, start, stop):
    """A circle's band between two angles in degrees (clockwise from 3 o'clock)."""
    def inside(x, y):
        if abs(math.hypot(x - cx, y - cy) - r) > width / 2:
            return False
        angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return start <= angle <= stop if start <= stop else angle >= start or angle <= stop
    return inside


def corner_triangle(ax, ay, bx, by, cx, cy):
    def inside(x, y):
        d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
        d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
        d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)
    return inside


def doc_sheet(c, cx, cy, w, h):
    """A white page with a grey edge and three text lines."""
    c.shape(rounded_rect(cx - w / 2 - 1.5, cy - h / 2 - 1.5, cx + w / 2 + 1.5, cy + h / 2 + 1.5, 3), DOC_EDGE)
    c.shape(rounded_rect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, 2), WHITE)
    for k in range(3):
        y = cy - h / 2 + h * (0.25 + 0.15 * k)
        c.shape(line(cx - w * 0.3, y, cx + w * (0.3 if k != 2 else 0.1), y, 2), (214, 220, 230))


def doc_arrow(c, cx, cy, size, up, rgb):
    tip = cy - size if up else cy + size
    back = cy + size * 0.6 if up else cy - size * 0.6
    c.shape(line(cx, back, cx, cy + (size * 0.1 if up else -size * 0.1), size * 0.32), rgb)
    head = size * 0.55
    base = tip + head if up else tip - head
    c.shape(corner_triangle(cx, tip, cx - head, base, cx + head, base), rgb)


def retry_mark(c, cx, cy, r, rgb):
    c.shape(doc_arc(cx, cy, r, r * 0.32, 40, 320), rgb)
    ax, ay = cx + r * math.cos(math.radians(40)), cy + r * math.sin(math.radians(40))
    c.shape(corner_triangle(ax - r * 0.45, ay - r * 0.1, ax + r * 0.45, ay - r * 0.1, ax, ay + r * 0.5), rgb)


def doc_status(kind, width=194, height=112):
    c = Canvas(width, height)
    c.shape(lambda x, y: True, DOC_BACK)
    cx, cy = width / 2, height / 2 - 8
    doc_sheet(c, cx, cy, height * 0.42, height * 0.56)
    mx, my = cx + height * 0.2, cy + height * 0.18
    c.shape(circle(mx, my, height * 0.14), WHITE)
    if kind == "upload":
        doc_arrow(c, mx, my, height * 0.09, True, DOC_BLUE)
    elif kind == "download":
        doc_arrow(c, mx, my, height * 0.09, False, (60, 160, 80))
    elif kind == "converting":
        for k in (-1, 0, 1):
            c.shape(circle(mx + k * height * 0.06, my, height * 0.022), (241, 127, 27))
    elif kind == "failed":
        retry_mark(c, mx, my, height * 0.075, DOC_RED)
    elif kind == "waiting":
        doc_arrow(c, mx, my, height * 0.09, False, (150, 160, 175))
    elif kind == "broken":
        c.shape(line(mx - height * 0.06, my - height * 0.06, mx + height * 0.06, my + height * 0.06,
                     height * 0.03), DOC_RED)
        c.shape(line(mx + height * 0.06, my - height * 0.06, mx - height * 0.06, my + height * 0.06,
                     height * 0.03), DOC_RED)
    return c


def white_board_page():
    # 200 x 150: a white page with a faint grid, as the whiteboard's buttons show it.
    c = Canvas(200, 150)
    c.shape(lambda x, y: True, WHITE)
    c.shape(lambda x, y: (x % 25 < 0.8) or (y % 25 < 0.8), (232, 238, 246))
    return c


def white_board_card():
    # 194 x 112: a board on its stand.
    c = Canvas(194, 112)
    c.shape(lambda x, y: True, DOC_BACK)
    c.shape(line(80, 76, 66, 100, 3), (120, 130, 145))
    c.shape(line(114, 76, 128, 100, 3), (120, 130, 145))
    c.shape(rounded_rect(52, 16, 142, 78, 3), (120, 130, 145))
    c.shape(rounded_rect(55, 19, 139, 75, 2), WHITE)
    c.shape(line(66, 60, 84, 40, 2.4), DOC_BLUE)
    c.shape(line(84, 40, 98, 52, 2.4), DOC_BLUE)
    c.shape(line(98, 52, 124, 30, 2.4), DOC_BLUE)
    return c


def empty_list_tip():
    # 130 x 83: an empty place for documents, with a plus.
    c = Canvas(130, 83)
    c.shape(outline(8, 8, 122, 75, 1.5), DOC_EDGE)
    c.shape(line(65, 28, 65, 56, 3), DOC_EDGE)
    c.shape(line(51, 42, 79, 42, 3), DOC_EDGE)
    return c


def interaction_tip():
    # 130 x 83: co-hosting is closed, a microphone struck through.
    c = Canvas(130, 83)
    c.shape(rounded_rect(57, 12, 73, 44, 8), DOC_EDGE)
    c.shape(lambda x, y: y >= 36 and abs(math.hypot(x - 65, y - 36) - 15) <= 1.5, DOC_EDGE)
    c.shape(line(65, 51, 65, 64, 3), DOC_EDGE)
    c.shape(line(54, 65, 76, 65, 3), DOC_EDGE)
    c.shape(line(44, 70, 86, 8, 3), DOC_EDGE)
    return c


def card_tool(kind, hovered):
    # 20 x 20: a round tool over a thumbnail.
    c = Canvas(20, 20)
    c.shape(circle(10, 10, 9.5), (DOC_RED if kind == "close" else DOC_BLUE) if hovered else (70, 70, 70),
            0.95 if hovered else 0.7)
    if kind == "close":
        c.shape(line(6.5, 6.5, 13.5, 13.5, 1.8), WHITE)
        c.shape(line(13.5, 6.5, 6.5, 13.5, 1.8), WHITE)
    elif kind == "refresh":
        retry_mark(c, 10, 10.5, 5, WHITE)
    else:
        c.shape(line(5.5, 10, 14.5, 10, 2), WHITE)
        if kind == "add":
            c.shape(line(10, 5.5, 10, 14.5, 2), WHITE)
    return c


def kind_icon(rgb, selected):
    # 28 x 28 on the cards' dark title band: a coloured page with white lines.
    c = Canvas(28, 28)
    opacity = 1.0 if selected else 0.55
    c.shape(rounded_rect(7, 5, 21, 23, 2), rgb, opacity)
    for k in range(3):
        c.shape(line(10, 10 + 4 * k, 18 if k != 2 else 15, 10 + 4 * k, 1.4), WHITE, opacity)
    return c


def role_badge(rgb, crown):
    # 24 x 24: a coloured disc with a white head and shoulders; the host's
    # badge wears a small crown.
    c = Canvas(24, 24)
    c.shape(circle(12, 12, 11.5), rgb)
    white = (255, 255, 255)
    c.shape(circle(12, 9.5, 3.8), white)
    c.shape(lambda x, y: (x - 12) ** 2 / 42 + (y - 21) ** 2 / 36 <= 1 and y <= 19.5, white)
    if crown:
        c.shape(lambda x, y: 8 <= x <= 16 and 3 <= y <= 5.2 and (y >= 4.2 or abs((x - 8) % 4 - 2) <= 1.2),
                (255, 214, 10))
    return c


def many_people():
    # 60 x 57: three people side by side, the middle one in front.
    c = Canvas(60, 57)
    c.shape(rounded_rect(0, 0, 60, 57, 4), (239, 228, 176))
    for cx, cy, r, rgb in ((17, 20, 7, (176, 190, 204)), (43, 20, 7, (176, 190, 204)),
                           (30, 24, 8.5, (95, 172, 238))):
        c.shape(circle(cx, cy, r), rgb)
        c.shape(lambda x, y, cx=cx, cy=cy, r=r: (x - cx) ** 2 / (r * 1.9) ** 2 + (y - cy - r * 3.6) ** 2
                / (r * 2.2) ** 2 <= 1 and y <= 52, rgb)
    return c
def emoji_button(rgb):
    # 18 x 18: the outline of a smiling face.
    c = Canvas(18, 18)
    c.shape(lambda x, y: 7.0 <= math.hypot(x - 9, y - 9) <= 8.4, rgb)
    c.shape(circle(6.4, 7.2, 1.2), rgb)
    c.shape(circle(11.6, 7.2, 1.2), rgb)
    c.shape(lambda x, y: 3.6 <= math.hypot(x - 9, y - 9.2) <= 4.8 and y > 10.2, rgb)
    return c


def chat_filter(rgb, single):
    # 19 x 18: one speech bubble (the current conversation) or two (all chat).
    c = Canvas(19, 18)
    def bubble(x0, y0, x1, y1):
        body = rounded_rect(x0, y0, x1, y1, 2.5)
        tail = lambda x, y: y1 <= y <= y1 + 3 and x0 + 3 <= x <= x0 + 3 + (y1 + 3 - y)
        return lambda x, y: body(x, y) or tail(x, y)
    if single:
        c.shape(bubble(2, 3, 17, 12), rgb)
        c.shape(line(5, 7.5, 14, 7.5, 1.4), WHITE)
    else:
        c.shape(bubble(6, 1, 18, 9), rgb, 0.55)
        c.shape(bubble(1, 6, 13, 14), rgb)
    return c


def new_message_tip():
    # 72 x 28: a blue tag with an arrow pointing down to the newest messages.
    c = Canvas(72, 28)
    c.shape(rounded_rect(0.5, 0.5, 71.5, 27.5, 13), (36, 144, 235))
    c.shape(line(20, 8, 20, 19, 2), WHITE)
    c.shape(line(15.5, 14.5, 20, 19, 2), WHITE)
    c.shape(line(24.5, 14.5, 20, 19, 2), WHITE)
    for k in range(3):
        c.shape(circle(36 + 8 * k, 14, 2.2), WHITE)
    return c


def check_box(checked):
    # 16 x 16: the program's check box, a rounded square; ticked it turns blue.
    c = Canvas(16, 16)
    if checked:
        c.shape(rounded_rect(1, 1, 15, 15, 2.5), (36, 144, 235))
        c.shape(line(4.2, 8.2, 7, 11, 1.7), WHITE)
        c.shape(line(7, 11, 11.8, 5.2, 1.7), WHITE)
    else:
        c.shape(rounded_rect(1, 1, 15, 15, 2.5), (190, 190, 190))
        c.shape(rounded_rect(2, 2, 14, 14, 1.8), WHITE)
    return c


def no_notice():
    # 120 x 80: a blank notice sheet with a quiet loudspeaker at its corner.
    c = Canvas(120, 80)
    c.shape(rounded_rect(28, 8, 88, 74, 5), (214, 228, 245))
    c.shape(rounded_rect(32, 12, 84, 70, 3), WHITE)
    for y, x1 in ((26, 76), (37, 76), (48, 64)):
        c.shape(line(40, y, x1, y, 3), (206, 222, 240))
    blue = (95, 172, 238)
    c.shape(circle(88, 60, 15), (233, 246, 255))
    c.shape(rounded_rect(79, 55, 85, 65, 1), blue)
    c.shape(lambda x, y: 84 <= x <= 94 and abs(y - 60) <= 5 + (x - 84) * 0.55, blue)
    c.shape(lambda x, y: 2.2 <= math.hypot(x - 95, y - 60) <= 3.6 and x >= 96.5, blue)
    return c


def emoticon(kind):
    # 22 x 22 faces, named after their codes "[em1_<n>]".
    c = Canvas(22, 22)
    skin = (232, 72, 60) if kind == "angry" else (255, 204, 51)
    ink = (90, 60, 20)
    c.shape(circle(11, 11, 10), skin)
    c.shape(lambda x, y: 9.4 <= math.hypot(x - 11, y - 11) <= 10.2, (214, 150, 20) if kind != "angry" else (180, 40, 30))
    def eyes(shape):
        for cx in (7.5, 14.5):
            c.shape(shape(cx), ink)
    smile = lambda x, y: 4.2 <= math.hypot(x - 11, y - 11.5) <= 5.4 and y > 12.5
    frown = lambda x, y: 3.6 <= math.hypot(x - 11, y - 18.5) <= 4.8 and y < 16.4
    if kind == "smile":
        eyes(lambda cx: circle(cx, 8.5, 1.3))
        c.shape(smile, ink)
    elif kind == "grin":
        eyes(lambda cx: circle(cx, 8.5, 1.3))
        c.shape(lambda x, y: math.hypot(x - 11, y - 12) <= 5.2 and y > 12.6, ink)
        c.shape(lambda x, y: math.hypot(x - 11, y - 12) <= 4.4 and 13.0 < y < 14.6, WHITE)
    elif kind == "sad":
        eyes(lambda cx: circle(cx, 9, 1.3))
        c.shape(frown, ink)
    elif kind == "surprised":
        eyes(lambda cx: circle(cx, 8.5, 1.5))
        c.shape(lambda x, y: (x - 11) ** 2 / 5.0 + (y - 15) ** 2 / 7.0 <= 1, ink)
    elif kind == "wink":
        c.shape(circle(7.5, 8.5, 1.3), ink)
        c.shape(line(12.6, 8.8, 16.4, 8.8, 1.3), ink)
        c.shape(smile, ink)
    elif kind == "laugh":
        c.shape(line(5.8, 9.6, 7.5, 7.6, 1.3), ink)
        c.shape(line(7.5, 7.6, 9.2, 9.6, 1.3), ink)
        c.shape(line(12.8, 9.6, 14.5, 7.6, 1.3), ink)
        c.shape(line(14.5, 7.6, 16.2, 9.6, 1.3), ink)
        c.shape(lambda x, y: math.hypot(x - 11, y - 12) <= 5.4 and y > 12.4, ink)
        c.shape(lambda x, y: math.hypot(x - 11, y - 17.5) <= 2.6 and math.hypot(x - 11, y - 12) <= 4.6, (232, 72, 60))
    elif kind == "love":
        for cx in (7.5, 14.5):
            c.shape(lambda x, y, cx=cx: math.hypot(x - (cx - 1.1), y - 8) <= 1.4 or math.hypot(x - (cx + 1.1), y - 8) <= 1.4
                    or (y >= 8 and abs(x - cx) <= (11.2 - y) * 0.9), (220, 30, 60))
        c.shape(smile, ink)
    elif kind == "cool":
        c.shape(rounded_rect(4, 6.5, 10, 10.5, 1.5), (30, 30, 30))
        c.shape(rounded_rect(12, 6.5, 18, 10.5, 1.5), (30, 30, 30))
        c.shape(line(9, 7.5, 13, 7.5, 1.2), (30, 30, 30))
        c.shape(smile, ink)
    elif kind == "angry":
        c.shape(line(5.5, 6.5, 9, 8.2, 1.3), ink)
        c.shape(line(16.5, 6.5, 13, 8.2, 1.3), ink)
        eyes(lambda cx: circle(cx, 10, 1.2))
        c.shape(frown, ink)
    elif kind == "sleepy":
        c.shape(line(5.8, 9, 9.2, 9, 1.3), ink)
        c.shape(line(12.8, 9, 16.2, 9, 1.3), ink)
        c.shape(circle(11, 15, 1.6), ink)
    return c


EMOTICONS = ("smile", "grin", "sad", "surprised", "wink", "laugh", "love", "cool", "angry", "sleepy")


def qs_glyph_button(rgb, plus):
    # 12 x 12: a plus (add) or a minus (delete) for the questionnaire buttons.
    c = Canvas(12, 12)
    c.shape(line(2, 6, 10, 6, 1.8), rgb)
    if plus:
        c.shape(line(6, 2, 6, 10, 1.8), rgb)
    return c


def qs_close(hovered):
    # 15 x 15: the cross that deletes a question block.
    c = Canvas(15, 15)
    c.shape(circle(7.5, 7.5, 7), (232, 80, 64) if hovered else (190, 190, 190))
    c.shape(line(5, 5, 10, 10, 1.5), WHITE)
    c.shape(line(10, 5, 5, 10, 1.5), WHITE)
    return c


def qs_mark(round_mark, checked):
    # 14 x 14: the correct-answer marks, a ring (single) or a box (multiple).
    c = Canvas(14, 14)
    blue = (95, 172, 238)
    if round_mark:
        c.shape(circle(7, 7, 6.5), blue if checked else (170, 170, 170))
        c.shape(circle(7, 7, 5.3), WHITE)
        if checked:
            c.shape(circle(7, 7, 3.2), blue)
    else:
        c.shape(rounded_rect(0.5, 0.5, 13.5, 13.5, 2), blue if checked else (170, 170, 170))
        if not checked:
            c.shape(rounded_rect(1.7, 1.7, 12.3, 12.3, 1), WHITE)
        else:
            c.shape(line(3.5, 7, 6, 9.8, 1.6), WHITE)
            c.shape(line(6, 9.8, 10.8, 4.2, 1.6), WHITE)
    return c


def qs_loading(step):
    # 22 x 22: frame step (0-8) of the waiting animation, nine dots with a
    # bright head running round, on the overlay's own grey so that each frame
    # covers the label's background picture.
    c = Canvas(22, 22)
    c.shape(lambda x, y: True, (76, 76, 76))
    for dot in range(9):
        angle = 2 * math.pi * dot / 9 - math.pi / 2
        age = (step - dot) % 9
        grey = 255 - age * 22
        c.shape(circle(11 + 8 * math.cos(angle), 11 + 8 * math.sin(angle), 2.2), (grey, grey, grey))
    return c


def qs_empty_list():
    # 96 x 100: the empty questionnaire list, a sheet on a clipboard with
    # blank answer lines and tick boxes, in the list's pale blues.
    c = Canvas(96, 100)
    c.shape(rounded_rect(10, 8, 86, 98, 6), (160, 205, 235))
    c.shape(rounded_rect(14, 14, 82, 94, 3), WHITE)
    c.shape(rounded_rect(32, 2, 64, 16, 4), (95, 172, 238))
    c.shape(rounded_rect(40, 6, 56, 10, 2), WHITE)
    for row in range(4):
        y = 30 + row * 16
        c.shape(rounded_rect(22, y - 4, 30, y + 4, 1.5), (95, 172, 238))
        c.shape(rounded_rect(23.5, y - 2.5, 28.5, y + 2.5, 1), WHITE)
        c.shape(line(36, y, 74 - (row % 2) * 12, y, 2.4), (205, 234, 251))
    return c


def questionnaire_images():
    os.makedirs("questionnaire_survey/loading", exist_ok=True)
    for name, rgb in (("nor", (102, 102, 102)), ("hov", (36, 144, 235)), ("disabled", (200, 200, 200))):
        save("questionnaire_survey/add_%s.png" % name, qs_glyph_button(rgb, True).png())
    for name, rgb in (("nor", (102, 102, 102)), ("hov", (36, 144, 235)), ("ban", (200, 200, 200))):
        save("questionnaire_survey/delete_%s.png" % name, qs_glyph_button(rgb, False).png())
    save("questionnaire_survey/close_nor.png", qs_close(False).png())
    save("questionnaire_survey/close_hov.png", qs_close(True).png())
    save("questionnaire_survey/radio_nor.png", qs_mark(True, False).png())
    save("questionnaire_survey/radio_checked.png", qs_mark(True, True).png())
    save("questionnaire_survey/multi_nor.png", qs_mark(False, False).png())
    save("questionnaire_survey/multi_checked.png", qs_mark(False, True).png())
    for step in range(9):
        save("questionnaire_survey/loading/loading_%d.png" % (step + 1), qs_loading(step).png())
    save("questionnaire_survey/qs_main_default.png", qs_empty_list().png())


# Media play list: small row and tool-strip glyphs, and the player bar's
# 22 x 22 buttons drawn light on its dark bar.
LIST_GREY = (102, 102, 102)
LIST_BLUE = (76, 165, 241)


def plus_glyph(size, rgb):
    c = Canvas(size, size)
    m = size / 2
    c.shape(lambda x, y: math.hypot(x - m, y - m) <= m - 0.3, rgb)
    c.shape(line(m, size * 0.25, m, size * 0.75, 1.4), WHITE)
    c.shape(line(size * 0.25, m, size * 0.75, m, 1.4), WHITE)
    return c


def bin_glyph(rgb):
    c = Canvas(14, 14)
    c.shape(line(2, 3.5, 12, 3.5, 1.4), rgb)
    c.shape(line(5.5, 1.5, 8.5, 1.5, 1.4), rgb)
    c.shape(outline(3.5, 4.5, 10.5, 12.5, 1.3), rgb)
    c.shape(line(6, 6.5, 6, 10.5, 1.1), rgb)
    c.shape(line(8, 6.5, 8, 10.5, 1.1), rgb)
    return c


def picture_glyph(rgb):
    c = Canvas(14, 14)
    c.shape(outline(1.5, 2.5, 12.5, 11.5, 1.2), rgb)
    c.shape(circle(5, 5.8, 1.3), rgb)
    c.shape(lambda x, y: y <= 11 and y >= 11 - (x - 3) * 1.1 and x <= 8 and x >= 3, rgb)
    c.shape(lambda x, y: y <= 11 and y >= 7 + abs(x - 9) * 0.9 and 6 <= x <= 12, rgb)
    return c


def triangle(x0, y0, x1, y1):
    """A right-pointing triangle in the box (x0, y0)-(x1, y1)."""
    mid = (y0 + y1) / 2
    half = (y1 - y0) / 2
    return lambda x, y: x0 <= x <= x1 and abs(y - mid) <= half * (x1 - x) / (x1 - x0)


def small_play_glyph(rgb):
    c = Canvas(14, 14)
    c.shape(triangle(3.5, 2, 12, 12), rgb)
    return c


def small_cross_glyph(rgb):
    c = Canvas(14, 14)
    c.shape(line(3, 3, 11, 11, 1.6), rgb)
    c.shape(line(11, 3, 3, 11, 1.6), rgb)
    return c


def loop_arrow(cx, cy, r):
    """A circle of arrows: an open ring with an arrow head at its gap."""
    def ring(x, y):
        d = math.hypot(x - cx, y - cy)
        angle = math.atan2(y - cy, x - cx)
        return abs(d - r) <= 0.8 and not (-0.9 < angle < -0.2)
    head = lambda x, y: (cx + r - 2.6 <= x <= cx + r + 2.6 and cy - 3.8 <= y <= cy - 0.5
                         and y >= cy - 3.8 + abs(x - (cx + r)) * 1.2)
    return [ring, head]


def player_glyph(word):
    if word == "media_play":
        return [triangle(8, 6, 16, 16)]
    if word == "media_stop":
        return [rounded_rect(7, 6, 10, 16, 0.6), rounded_rect(12, 6, 15, 16, 0.6)]
    if word == "single":
        return [line(5, 11, 14, 11, 1.5), triangle(13, 7.5, 17.5, 14.5), line(17.5, 6.5, 17.5, 15.5, 1.4)]
    if word == "single_recycle":
        return loop_arrow(11, 11, 6) + [line(11, 8.5, 11, 13.5, 1.4), line(9.8, 9.5, 11, 8.5, 1.2)]
    return loop_arrow(11, 11, 6) + [loop_arrow(11, 11, 3)[0]]


def player_button(word, look):
    rgb = {"nor": (220, 220, 220), "hov": (111, 182, 242), "disabled": (110, 110, 110)}[look]
    c = Canvas(22, 22)
    for part in player_glyph(word):
        c.shape(part, rgb)
    return c


def media_list_images():
    save("settings/append_nor.png", plus_glyph(12, LIST_GREY).png())
    save("settings/append_hov.png", plus_glyph(12, LIST_BLUE).png())
    save("settings/list_del_nor.png", bin_glyph(LIST_GREY).png())
    save("settings/list_del_hov.png", bin_glyph(LIST_BLUE).png())
    save("settings/add_picture_nor.png", picture_glyph(LIST_GREY).png())
    save("settings/add_picture_hov.png", picture_glyph(LIST_BLUE).png())
    save("settings/list_play_nor.png", small_play_glyph(LIST_GREY).png())
    save("settings/list_play_hov.png", small_play_glyph(LIST_BLUE).png())
    save("settings/item_del_nor.png", small_cross_glyph(LIST_GREY).png())
    save("settings/item_del_hov.png", small_cross_glyph(LIST_BLUE).png())
    for word in ("media_play", "media_stop", "single", "single_recycle", "media_recycle"):
        for look in ("nor", "hov", "disabled"):
            save("settings/%s_%s.png" % (word, look), player_button(word, look).png())


VOLUME_GREY = (130, 130, 130)
VOLUME_HOVER = (76, 165, 241)
VOLUME_MUTED = (225, 70, 70)


def speaker_icon(rgb, muted):
    # 20 x 20: the mute box of the desktop-sound row; struck through while muted.
    c = Canvas(20, 20)
    c.shape(rounded_rect(2, 7, 6, 13, 0.8), rgb)
    c.shape(lambda x, y: 5.5 <= x <= 11 and abs(y - 10) <= 3 + (x - 5.5) * 0.9, rgb)
    if muted:
        c.shape(line(13, 7, 18, 13, 1.6), VOLUME_MUTED)
        c.shape(line(18, 7, 13, 13, 1.6), VOLUME_MUTED)
    else:
        for radius in (4.5, 7.5):
            c.shape(lambda x, y, r=radius: abs(math.hypot(x - 9, y - 10) - r) <= 0.8
                    and abs(math.atan2(y - 10, x - 9)) <= 0.85, rgb)
    return c


def microphone_icon(rgb, muted):
    # 20 x 20: the mute box of the microphone row; struck through while muted.
    c = Canvas(20, 20)
    c.shape(rounded_rect(7, 2, 13, 12, 3), rgb)
    c.shape(lambda x, y: y >= 9 and abs(math.hypot(x - 10, y - 9) - 5) <= 0.75, rgb)
    c.shape(line(10, 14, 10, 17, 1.5), rgb)
    c.shape(line(6.5, 17.5, 13.5, 17.5, 1.5), rgb)
    if muted:
        c.shape(line(3, 17, 17, 3, 1.8), VOLUME_MUTED)
    return c


def camera_icon(rgb, struck):
    # 20 x 20: the document area's camera button; struck through while the camera is hidden.
    c = Canvas(20, 20)
    c.shape(rounded_rect(2, 6, 13, 15, 1.5), rgb)
    c.shape(lambda x, y: 13 <= x <= 18 and abs(y - 10.5) <= 1.5 + (x - 13) * 0.55, rgb)
    if struck:
        c.shape(line(3, 17, 17, 3, 1.8), VOLUME_MUTED)
    return c


def header_glyph(kind, rgb):
    # 16 x 16: the document list header's add and refresh marks.
    c = Canvas(16, 16)
    if kind == "add":
        c.shape(line(8, 3, 8, 13, 1.8), rgb)
        c.shape(line(3, 8, 13, 8, 1.8), rgb)
    else:
        retry_mark(c, 8, 8.5, 5, rgb)
    return c


def white_board_button(selected):
    # 120 x 90: the whiteboard's own page button; a blue edge when chosen.
    c = Canvas(120, 90)
    c.shape(lambda x, y: True, DOC_BLUE if selected else DOC_EDGE)
    c.shape(lambda x, y: 2 <= x <= 118 and 2 <= y <= 88, WHITE)
    c.shape(lambda x, y: 2 <= x <= 118 and 2 <= y <= 88 and ((x % 20 < 0.8) or (y % 20 < 0.8)), (232, 238, 246))
    c.shape(line(30, 62, 50, 38, 2.4), DOC_BLUE)
    c.shape(line(50, 38, 64, 52, 2.4), DOC_BLUE)
    c.shape(line(64, 52, 90, 28, 2.4), DOC_BLUE)
    return c


# The document tool bar: tool pictures of 28 x 28 in grey, blue when checked
# or hovered; zoom and page buttons; the pieces of the tools' pop-ups.
TOOL_GREY = (102, 102, 102)
TOOL_BLUE = (36, 144, 235)


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2


def tool_glyph(kind):
    if kind == "pen":
        return [line(9.5, 18.5, 20, 8, 3.6), line(6.5, 21.5, 9.5, 18.5, 1.6)]
    if kind == "circle":
        return [ring(14, 14, 7.5, 1.8)]
    if kind == "rect":
        return [outline(6.5, 8.5, 21.5, 19.5, 1.8)]
    if kind == "line":
        return [line(7, 21, 21, 7, 2)]
    if kind == "text":
        return [line(8, 8, 20, 8, 2.2), line(14, 8, 14, 21, 2.2), line(11.5, 21, 16.5, 21, 1.6)]
    if kind == "eraser":
        return [lambda x, y: abs((x - 14) + (y - 14)) <= 4.5 and abs((x - 14) - (y - 14)) <= 10,
                line(6, 22, 22, 22, 1.4)]
    if kind in ("undo", "redo"):
        # A hooked arrow; redo is undo mirrored.
        m = (lambda x: x) if kind == "undo" else (lambda x: 28 - x)
        arc = ring(15, 14, 6, 1.8)
        return [lambda x, y: arc(m(x), y) and (y <= 14 or m(x) >= 15),
                lambda x, y: line(9, 14, 6, 10.5, 1.8)(m(x), y), lambda x, y: line(9, 14, 12, 10.5, 1.8)(m(x), y),
                lambda x, y: line(15, 20, 10, 20, 1.8)(m(x), y)]
    if kind == "clear":
        return [outline(9, 10, 19, 22, 1.6), line(7, 9, 21, 9, 1.8), line(12, 6.5, 16, 6.5, 1.6),
                line(12.5, 13, 12.5, 19, 1.2), line(15.5, 13, 15.5, 19, 1.2)]
    raise ValueError(kind)


def tool_button(kind, active):
    c = Canvas(28, 28)
    for part in tool_glyph(kind):
        c.shape(part, TOOL_BLUE if active else TOOL_GREY)
    return c


def magnifier(width, height, mark, active):
    c = Canvas(width, height)
    rgb = TOOL_BLUE if active else TOOL_GREY
    cx, cy, r = width / 2 - 1.5, height / 2 - 1.5, min(width, height) / 2 - 4
    c.shape(ring(cx, cy, r, 1.6), rgb)
    c.shape(line(cx + r * 0.72, cy + r * 0.72, cx + r + 3.5, cy + r + 3.5, 2.2), rgb)
    if mark in ("minus", "plus"):
        c.shape(line(cx - r * 0.5, cy, cx + r * 0.5, cy, 1.4), rgb)
    if mark == "plus":
        c.shape(line(cx, cy - r * 0.5, cx, cy + r * 0.5, 1.4), rgb)
    if mark == "fit":
        c.shape(outline(cx - r * 0.45, cy - r * 0.45, cx + r * 0.45, cy + r * 0.45, 1.1), rgb)
    return c


def square_arrow(direction, active):
    c = Canvas(28, 28)
    rgb = TOOL_BLUE if active else TOOL_GREY
    c.shape(outline(4.5, 4.5, 23.5, 23.5, 1.4), rgb)
    tip, back = (10, 17) if direction == "left" else (18, 11)
    c.shape(line(back, 8.5, tip, 14, 2), rgb)
    c.shape(line(tip, 14, back, 19.5, 2), rgb)
    return c


def split_line():
    c = Canvas(1, 16)
    c.shape(lambda x, y: True, (198, 198, 198))
    return c


def line_width(index, active):
    c = Canvas(14, 14)
    c.shape(line(2, 7, 12, 7, (1, 2, 4)[index - 1]), TOOL_BLUE if active else TOOL_GREY)
    return c


def colour_selected():
    # Laid over a colour swatch: a white ring inside a dark edge.
    c = Canvas(14, 14)
    c.shape(outline(0.5, 0.5, 13.5, 13.5, 1), (60, 60, 60))
    c.shape(outline(2, 2, 12, 12, 1.6), WHITE)
    return c


def font_size_picture():
    c = Canvas(20, 20)
    c.shape(line(3, 5, 12, 5, 1.8), TOOL_BLUE)
    c.shape(line(7.5, 5, 7.5, 16, 1.8), TOOL_BLUE)
    c.shape(line(12, 10, 18, 10, 1.4), TOOL_BLUE)
    c.shape(line(15, 10, 15, 16, 1.4), TOOL_BLUE)
    return c

# Live-scene source panel: the three add buttons (60 x 30, light, and the
# pressed look of the two menu buttons), menu arrows, row buttons (22 x 22),
# the list's scroll-bar arrows and the preview's swap button (30 x 30).
PANEL_GREY = (110, 118, 130)
PANEL_BLUE = (36, 144, 235)


def camera_glyph(cx, cy):
    body = rounded_rect(cx - 8, cy - 5, cx + 3, cy + 5, 1.5)
    lens = lambda x, y: cx + 3 <= x <= cx + 8 and abs(y - cy) <= 1.5 + (x - cx - 3) * 0.7
    return [body, lens]


def monitor_glyph(cx, cy):
    return [outline(cx - 8, cy - 6, cx + 8, cy + 4, 1.4), line(cx, cy + 4.5, cx, cy + 7, 1.4),
            line(cx - 4, cy + 7.2, cx + 4, cy + 7.2, 1.4)]


def film_glyph(cx, cy):
    frame = outline(cx - 8, cy - 6, cx + 8, cy + 6, 1.4)
    play = triangle(cx - 2.5, cy - 3.5, cx + 3.5, cy + 3.5)
    return [frame, play]


def panel_button(glyph, look):
    """look: normal, hover, pressed or pressed_hover."""
    c = Canvas(60, 30)
    pressed = look.startswith("pressed")
    background = (225, 238, 252) if pressed else (255, 255, 255)
    border = PANEL_BLUE if look != "normal" else (221, 221, 221)
    c.shape(rounded_rect(0, 0, 60, 30, 4), border)
    c.shape(rounded_rect(1, 1, 59, 29, 3.2), background)
    rgb = PANEL_BLUE if look != "normal" else PANEL_GREY
    for part in glyph:
        c.shape(part, rgb)
    return c


def menu_arrow(up, hovered):
    c = Canvas(8, 5)
    rgb = PANEL_BLUE if hovered else PANEL_GREY
    if up:
        c.shape(lambda x, y: y >= 0.5 and abs(x - 4) <= (y - 0.5) * 0.95, rgb)
    else:
        c.shape(lambda x, y: y <= 4.5 and abs(x - 4) <= (4.5 - y) * 0.95, rgb)
    return c


def row_button(kind, hovered):
    c = Canvas(22, 22)
    rgb = PANEL_BLUE if hovered else (120, 120, 120)
    if hovered:
        c.shape(rounded_rect(1, 1, 21, 21, 3), (225, 238, 252))
    if kind == "up":
        parts = [line(11, 6, 11, 16, 1.6), line(6.5, 10.5, 11, 6, 1.6), line(15.5, 10.5, 11, 6, 1.6)]
    elif kind == "down":
        parts = [line(11, 6, 11, 16, 1.6), line(6.5, 11.5, 11, 16, 1.6), line(15.5, 11.5, 11, 16, 1.6)]
    elif kind == "del":
        parts = [line(6, 7, 16, 7, 1.5), line(9, 5, 13, 5, 1.5), outline(7.5, 8, 14.5, 16.5, 1.4),
                 line(10, 10, 10, 14.5, 1.1), line(12, 10, 12, 14.5, 1.1)]
    else:
        def gear(x, y):
            d = math.hypot(x - 11, y - 11)
            tooth = math.cos(8 * math.atan2(y - 11, x - 11)) > 0.3
            return 2.2 <= d <= (6.6 if tooth else 5.0)
        parts = [gear]
    for part in parts:
        c.shape(part, rgb)
    return c


def scroll_arrow(up, hovered):
    c = Canvas(8, 8)
    rgb = (90, 90, 90) if hovered else (160, 160, 160)
    if up:
        c.shape(lambda x, y: 2 <= y <= 6 and abs(x - 4) <= (y - 2) * 0.9, rgb)
    else:
        c.shape(lambda x, y: 2 <= y <= 6 and abs(x - 4) <= (6 - y) * 0.9, rgb)
    return c


def swap_button(hovered):
    c = Canvas(30, 30)
    c.shape(circle(15, 15, 14.5), (0, 0, 0), 0.55 if not hovered else 0.75)
    rgb = (120, 200, 255) if hovered else WHITE
    parts = [line(8, 11, 21, 11, 1.8), line(17, 7, 21.5, 11, 1.8), line(17, 15, 21.5, 11, 1.8),
             line(9, 19, 22, 19, 1.8), line(13, 15, 8.5, 19, 1.8), line(13, 23, 8.5, 19, 1.8)]
    for part in parts:
        c.shape(part, rgb)
    return c


def source_panel_images():
    for name, glyph in (("videosBtn", camera_glyph(30, 15)), ("windowShare", monitor_glyph(30, 14)),
                        ("multiMedia", film_glyph(30, 15))):
        save("newMac/%s.png" % name, panel_button(glyph, "normal").png())
        save("newMac/%s_hover.png" % name, panel_button(glyph, "hover").png())
    save("newMac/windowShare_UP.png", panel_button(monitor_glyph(30, 14), "pressed").png())
    save("newMac/windowShare_UP_hover.png", panel_button(monitor_glyph(30, 14), "pressed_hover").png())
    save("newMac/multiMedia_Up.png", panel_button(film_glyph(30, 15), "pressed").png())
    save("newMac/multiMedia_Up_hover.png", panel_button(film_glyph(30, 15), "pressed_hover").png())
    for name, up in (("downMenu", False), ("upMenu", True)):
        save("newMac/%s.png" % name, menu_arrow(up, False).png())
        save("newMac/%s_hover.png" % name, menu_arrow(up, True).png())
    for name, kind in (("listUp", "up"), ("listDown", "down"), ("listDel", "del"), ("properties", "gear")):
        save("newMac/%s.png" % name, row_button(kind, False).png())
        save("newMac/%s_hover.png" % name, row_button(kind, True).png())
    os.makedirs("scrollBar", exist_ok=True)
    for name, up in (("subline", True), ("addline", False)):
        save("scrollBar/%s.png" % name, scroll_arrow(up, False).png())
        save("scrollBar/%s_hover.png" % name, scroll_arrow(up, True).png())
    save("newMac/swap_normal.png", swap_button(False).png())
    save("newMac/swap_hover.png", swap_button(True).png())



# The desktop-share bar: its two backgrounds (expanded and the 4 px strip) and
# the 16 x 16 icons of its stop and show/hide buttons; the side-source menu's
# check mark and the side-source button of the document area.
SHARE_RED = (236, 84, 84)
SHARE_RED_HOVER = (214, 52, 52)
SHARE_BLUE = (76, 165, 241)
SHARE_BLUE_HOVER = (25, 131, 220)


def share_background():
    c = Canvas(400, 40)
    c.shape(rounded_rect(0, 0, 400, 40, 4), (153, 153, 153), 0.5)
    c.shape(rounded_rect(1, 1, 399, 39, 3), (245, 248, 255))
    return c


def share_strip():
    c = Canvas(400, 4)
    c.shape(lambda x, y: 60 <= x <= 340 or y <= 2, SHARE_BLUE)
    return c


def share_stop_icon(hovered):
    c = Canvas(16, 16)
    c.shape(circle(8, 8, 7.5), SHARE_RED_HOVER if hovered else SHARE_RED)
    c.shape(rounded_rect(5, 5, 11, 11, 1), WHITE)
    return c


def share_window_icon(show, hovered):
    # A window with an arrow: up to bring the main window back, down to put it away.
    c = Canvas(16, 16)
    rgb = SHARE_BLUE_HOVER if hovered else SHARE_BLUE
    c.shape(outline(1.5, 2.5, 14.5, 13.5, 1.3), rgb)
    c.shape(line(1.5, 5, 14.5, 5, 1.3), rgb)
    if show:
        parts = [line(8, 12, 8, 7.2, 1.4), line(5.5, 9.6, 8, 7, 1.4), line(10.5, 9.6, 8, 7, 1.4)]
    else:
        parts = [line(8, 7, 8, 11.8, 1.4), line(5.5, 9.4, 8, 12, 1.4), line(10.5, 9.4, 8, 12, 1.4)]
    for part in parts:
        c.shape(part, rgb)
    return c


def menu_check_mark():
    c = Canvas(14, 14)
    c.shape(circle(7, 7, 6.8), SHARE_BLUE)
    for part in (line(3.8, 7.2, 6.1, 9.6, 1.5), line(6.1, 9.6, 10.4, 4.6, 1.5)):
        c.shape(part, WHITE)
    return c


def side_source_button(hovered):
    # 80 x 24 behind the side source's name, with a small arrow at the right:
    # the menu opens upwards.
    c = Canvas(80, 24)
    if hovered:
        c.shape(rounded_rect(0.5, 0.5, 79.5, 23.5, 2), (231, 242, 250))
    rgb = PANEL_BLUE if hovered else (150, 150, 150)
    c.shape(lambda x, y: 9.5 <= y <= 14.5 and abs(x - 71) <= (y - 9.5) * 0.95, rgb)
    return c


def desktop_share_images():
    os.makedirs("desktopShare", exist_ok=True)
    save("desktopShare/new_back.png", share_background().png())
    save("desktopShare/tips_small.png", share_strip().png())
    save("desktopShare/close_normal.png", share_stop_icon(False).png())
    save("desktopShare/close_hover.png", share_stop_icon(True).png())
    for name, show in (("show", True), ("hide", False)):
        save("desktopShare/%s_normal.png" % name, share_window_icon(show, False).png())
        save("desktopShare/%s_hover.png" % name, share_window_icon(show, True).png())
    save("newMac/docSourceChecked.png", menu_check_mark().png())
    save("runoveladoc/data_source_normal.png", side_source_button(False).png())
    save("runoveladoc/data_source_hover.png", side_source_button(True).png())


# Answer card and roll call: the option-set buttons with their letters, the
# marks of the result rows and the roll call's start button.
VOTE_BLUE = (76, 165, 241)
VOTE_GREY = (153, 153, 153)
VOTE_GREEN = (23, 188, 47)

# Strokes of each glyph on a 6 x 8 grid, as polylines.
GLYPH_STROKES = {
    "A": [[(0, 8), (3, 0), (6, 8)], [(1.1, 5.2), (4.9, 5.2)]],
    "B": [[(0, 0), (0, 8)],
          [(0, 0), (3.8, 0), (5.2, 0.6), (5.6, 2), (5.2, 3.4), (3.8, 4), (0, 4)],
          [(3.8, 4), (5.4, 4.6), (6, 6), (5.4, 7.4), (3.8, 8), (0, 8)]],
    "C": [[(6, 1.3), (4.8, 0.2), (3, 0), (1.2, 0.7), (0.2, 2.3), (0, 4), (0.2, 5.7), (1.2, 7.3), (3, 8),
           (4.8, 7.8), (6, 6.7)]],
    "D": [[(0, 0), (0, 8)], [(0, 0), (2.8, 0), (4.8, 0.9), (5.8, 2.6), (6, 4), (5.8, 5.4), (4.8, 7.1), (2.8, 8),
                             (0, 8)]],
    "E": [[(0, 0), (0, 8)], [(0, 0), (6, 0)], [(0, 4), (5, 4)], [(0, 8), (6, 8)]],
    "check": [[(0, 4.6), (2.3, 7.6), (6, 0.6)]],
    "cross": [[(0.5, 0.5), (5.5, 7.5)], [(5.5, 0.5), (0.5, 7.5)]],
}


def glyph_row(c, names, cx, cy, height, rgb, width):
    """Draws the glyphs side by side, centred on (cx, cy)."""
    scale = height / 8.0
    gap = 3 * scale / 1.75
    total = len(names) * 6 * scale + (len(names) - 1) * gap
    x0 = cx - total / 2
    for i, name in enumerate(names):
        ox, oy = x0 + i * (6 * scale + gap), cy - height / 2
        for stroke in GLYPH_STROKES[name]:
            for (ax, ay), (bx, by) in zip(stroke, stroke[1:]):
                c.shape(line(ox + ax * scale, oy + ay * scale, ox + bx * scale, oy + by * scale, width), rgb)


def option_set_button(glyphs, look):
    # 58 x 58: a rounded square carrying the option labels; blue when
    # hovered, filled blue when checked.
    c = Canvas(58, 58)
    edge = VOTE_BLUE if look != "normal" else (204, 204, 204)
    c.shape(rounded_rect(0.5, 0.5, 57.5, 57.5, 4), edge)
    if look != "checked":
        c.shape(rounded_rect(1.7, 1.7, 56.3, 56.3, 3), WHITE)
    ink = WHITE if look == "checked" else (VOTE_BLUE if look == "hover" else (102, 102, 102))
    height = 14 if len(glyphs) <= 3 else (11 if len(glyphs) == 4 else 9)
    glyph_row(c, glyphs, 29, 29, height, ink, 1.8)
    return c


def correct_mark(look):
    # 16 x 16: the mark that sets an option as the correct one.
    c = Canvas(16, 16)
    if look == "checked":
        c.shape(circle(8, 8, 7.5), VOTE_GREEN)
        glyph_row(c, ["check"], 8, 8.3, 7, WHITE, 1.6)
        return c
    rgb = VOTE_BLUE if look == "hover" else (190, 190, 190)
    c.shape(circle(8, 8, 7.5), rgb)
    c.shape(circle(8, 8, 6.3), WHITE)
    glyph_row(c, ["check"], 8, 8.3, 6, rgb, 1.4)
    return c


def names_button(rgb):
    # 16 x 16: a person, for the list of who chose an option.
    c = Canvas(16, 16)
    c.shape(circle(8, 5, 3), rgb)
    c.shape(lambda x, y: y >= 9 and (x - 8) ** 2 + (y - 15.5) ** 2 <= 6.5 ** 2 and y <= 15, rgb)
    return c


def start_roll_button(rgb):
    # 92 x 92: the round start button of the roll call, a check in a ring.
    c = Canvas(92, 92)
    c.shape(circle(46, 46, 45.5), rgb)
    c.shape(lambda x, y: 30 ** 2 <= (x - 46) ** 2 + (y - 46) ** 2 <= 32.5 ** 2, WHITE)
    glyph_row(c, ["check"], 46, 47, 26, WHITE, 5)
    return c


def vote_images():
    for name, glyphs in (("TORF", ["check", "cross"]), ("threeOpition", ["A", "B", "C"]),
                         ("fourOpition", ["A", "B", "C", "D"]), ("fiveOpition", ["A", "B", "C", "D", "E"])):
        for look, suffix in (("normal", ""), ("hover", "_hover"), ("checked", "_checked")):
            save("vote/%s%s.png" % (name, suffix), option_set_button(glyphs, look).png())
    for look, suffix in (("normal", ""), ("hover", "_hover"), ("checked", "_checked")):
        save("vote/vote%s.png" % suffix, correct_mark(look).png())
    for suffix, rgb in (("nor", VOTE_GREY), ("hov", VOTE_BLUE), ("dis", (214, 214, 214))):
        save("vote/show_%s.png" % suffix, names_button(rgb).png())
    for suffix, rgb in (("", (255, 114, 80)), ("_hover", (240, 90, 53)), ("_disabled", (204, 204, 204))):
        save("vote/start_roll%s.png" % suffix, start_roll_button(rgb).png())


def main():
    questionnaire_images()
    save("windowShadow.png", window_shadow().png())
    save("kit/closeNormal.png", close_button(None).png())
    save("kit/closeHovered.png", close_button((232, 17, 35)).png())
    save("newMac/visControlunCheck.png", eye(150, False).png())
    save("newMac/visControlunCheck_hover.png", eye(60, False).png())
    save("newMac/visControl.png", eye(150, True).png())
    save("newMac/visControl_hover.png", eye(60, True).png())
    for side in ("left", "right"):
        save("newMac/%spage_nor.png" % side, page_button(side, False).png())
        save("newMac/%spage_hov.png" % side, page_button(side, True).png())
    save("newMac/comboDown.png", combo_arrow(False).png())
    save("newMac/comboUp.png", combo_arrow(True).png())
    for name, icon in (("volume", speaker_icon), ("audioVol", microphone_icon)):
        save("newMac/%s.png" % name, icon(VOLUME_GREY, False).png())
        save("newMac/%s_hover.png" % name, icon(VOLUME_HOVER, False).png())
        save("newMac/%s_Disable.png" % name, icon(VOLUME_GREY, True).png())
        save("newMac/%s_Disable_hover.png" % name, icon(VOLUME_HOVER, True).png())
    save("newMac/videoVol.png", camera_icon(VOLUME_GREY, False).png())
    save("newMac/videoVol_hover.png", camera_icon(VOLUME_HOVER, False).png())
    save("newMac/videoVol_Disable.png", camera_icon(VOLUME_GREY, True).png())
    save("newMac/videoVol_Disable_hover.png", camera_icon(VOLUME_HOVER, True).png())
    save("newMac/videoVol_dis.png", camera_icon((200, 200, 200), False).png())
    for kind, name in (("add", "addDoc"), ("refresh", "refresh")):
        save("newMac/%s.png" % name, header_glyph(kind, (102, 102, 102)).png())
        save("newMac/%s_hover.png" % name, header_glyph(kind, (95, 172, 238)).png())
    save("newMac/whiteBarod.png", white_board_button(False).png())
    save("newMac/whiteBarod_selected.png", white_board_button(True).png())
    save("kit/waitingSpinner.png", spinner_sheet().png())
    save("VelaLive.ico", program_icon().ico())
    save("login/LoginBac.png", login_band().png())
    save("login/background-en.png", login_band().png())
    save("login/closeBtn.png", small_close(False).png())
    save("login/closeBnt_hover.png", small_close(True).png())
    save("login/loading.gif", gif(loading_frames(), 8))
    save("runoveladoc/loginhead.png", login_head().png())
    save("runoveladoc/loginpwd.png", login_lock().png())
    save("images/aaa.jpg", update_background().png())
    save("images/closeBtn.png", small_close(False).png())
    save("images/closeBtn_hover.png", small_close(True).png())
    for name, glyph in (("min", minimise_glyph()), ("max", maximise_glyph()), ("restore", restore_glyph()),
                        ("settings", settings_glyph())):
        save("titlebar/%s.png" % name, title_button(glyph, False).png())
        save("titlebar/%s_hover.png" % name, title_button(glyph, True).png())
    save("titlebar/testSpeedBtnLittle.png", title_button(speed_glyph(), False).png())
    save("titlebar/testSpeedBtnLittle_hover.png", title_button(speed_glyph(), True).png())
    save("titlebar/testSpeedBtnLittle_disable.png", title_button(speed_glyph(), False, 0.45).png())
    for size, big in (("s", False), ("b", True)):
        save("mini/mini_%s_normal.png" % size, title_button(mini_glyph(big), False).png())
        save("mini/mini_%s_hover.png" % size, title_button(mini_glyph(big), True).png())
    save("weblayout/web_nor.png", title_button(layout_glyph(), False).png())
    save("weblayout/web_hov.png", title_button(layout_glyph(), True).png())
    for side, expand in (("left", "fangfa"), ("right", "fangda")):
        save("mini/%s_normal_shousuo.png" % side, collapse_tab(side, False, False).png())
        save("mini/%s_hover_shousuo.png" % side, collapse_tab(side, True, False).png())
        save("mini/%s_normal_%s.png" % (side, expand), collapse_tab(side, False, True).png())
        save("mini/%s_hover_fangda.png" % side, collapse_tab(side, True, True).png())
    save("stream/streamIcon.png", stream_icon(False, False).png())
    save("stream/streamStartIcon_hover.png", stream_icon(False, True).png())
    save("stream/streamStopIcon.png", stream_icon(True, False).png())
    save("stream/streamStopIcon_hover.png", stream_icon(True, True).png())
    save("newMac/testSpeed.png", speed_test_icon().png())
    save("vote/voteBtn_normal.png", vote_button((102, 102, 102)).png())
    save("vote/voteBtn_hover.png", vote_button((36, 144, 235)).png())
    save("vote/voteBtn_disabled.png", vote_button((200, 200, 200)).png())
    # The right-hand panel's tab pictures, each with its news variant.
    os.makedirs("tabs", exist_ok=True)
    grey, blue = (102, 102, 102), (36, 144, 235)
    for name, kind in (("chatBtn", "chat"), ("qaBtn", "qa"), ("moreBtn", "more")):
        save("tabs/%s.png" % name, tab_button(kind, grey).png())
        save("tabs/%s_new.png" % name, tab_button(kind, grey, True).png())
    save("tabs/audio.png", tab_button("audio", grey).png())
    save("tabs/audioing.png", tab_button("audioing", blue).png())
    save("tabs/onlineUser.png", tab_button("onlineUser", grey).png())
    save("tabs/notice.png", tab_button("notice", grey).png())
    save("runoveladoc/newpen.png", cursor_pen().png())
    save("runoveladoc/circula.png", cursor_shape("circle", 30).png())
    save("runoveladoc/rect.png", cursor_shape("rect", 30).png())
    save("runoveladoc/line_cursor.png", cursor_line().png())
    save("runoveladoc/text.png", cursor_text().png())
    save("runoveladoc/bigEraserCursor.png", cursor_eraser().png())
    save("runoveladoc/loadFlashFailed.png", flash_missing().png())
    save("newMac/docUpload2.png", doc_status("upload").png())
    save("newMac/docPost.png", doc_status("converting").png())
    save("newMac/docDown.png", doc_status("download").png())
    save("newMac/uploadFailedRetry.png", doc_status("failed").png())
    save("newMac/docbuttonOperate.png", doc_status("waiting", 200, 150).png())
    save("newMac/docBtnDowning.png", doc_status("download", 200, 150).png())
    save("newMac/docBtnDownFail.png", doc_status("broken", 200, 150).png())
    save("newMac/docWhiteBoard.png", white_board_card().png())
    save("newMac/whiteBoard.png", white_board_page().png())
    save("newMac/tipLabel.png", empty_list_tip().png())
    save("newMac/interactionTip.png", interaction_tip().png())
    for name, kind in (("docClose", "close"), ("freshDocBtn", "refresh"), ("add", "add"), ("remove", "remove")):
        hovered_name = {"docClose": "docClose", "freshDocBtn": "freshDocBtn_hove"}.get(name, name + "_hov")
        normal_name = {"docClose": "docClose_normal", "freshDocBtn": "freshDocBtn"}.get(name, name + "_nor")
        save("newMac/%s.png" % normal_name, card_tool(kind, False).png())
        save("newMac/%s.png" % hovered_name, card_tool(kind, True).png())
    for kind, rgb in (("pdf", (226, 76, 60)), ("word", (43, 110, 190)), ("ppt", (232, 110, 40)),
                      ("whiteBoard", DOC_BLUE), ("img", (60, 160, 80))):
        save("newMac/kind_%s.png" % kind, kind_icon(rgb, True).png())
        save("newMac/kind_%s_unSelected.png" % kind, kind_icon(rgb, False).png())
    save("ico/chatTeacher.png", role_badge((36, 144, 235), False).png())
    save("ico/chatAdmin.png", role_badge((248, 129, 25), True).png())
    save("ico/chatAss.png", role_badge((3, 153, 11), False).png())
    save("ico/chatStudent.png", role_badge((140, 154, 168), False).png())
    save("images/manypeosron.jpg", many_people().png())
    save("njj/njjemoji.png", emoji_button((150, 150, 150)).png())
    save("njj/njjemoji_hover.png", emoji_button((36, 144, 235)).png())
    save("newMac/showCurChat.png", chat_filter((36, 144, 235), True).png())
    save("newMac/showCurChat_hover.png", chat_filter((25, 131, 220), True).png())
    save("newMac/showAllChat.png", chat_filter((150, 150, 150), False).png())
    save("newMac/showAllChat_hover.png", chat_filter((90, 90, 90), False).png())
    save("tt/notice.png", new_message_tip().png())
    save("newMac/noNotice.png", no_notice().png())
    save("newMac/checkBox_nor.png", check_box(False).png())
    save("newMac/checkBox_checked.png", check_box(True).png())
    # The program folder's emoticon pictures (the build copies the folder).
    for number, kind in enumerate(EMOTICONS, 1):
        save("expression/[em1_%d].png" % number, emoticon(kind).png())
    media_list_images()
    for kind, normal, active in (("pen", "qianbi1", "qianbi2"), ("circle", "yuanxing1", "yuanxing2"),
                                 ("rect", "changfangxing1", "changfangxing2"), ("line", "zhixian1", "zhixian2"),
                                 ("text", "wenzichuru1", "wenzishuru2"), ("eraser", "eraser_nor", "eraser_hov"),
                                 ("undo", "houtui1", "houtui2"), ("redo", "qianjin1", "qianjian2"),
                                 ("clear", "qingping1", "qingping2")):
        save("doctools/%s.png" % normal, tool_button(kind, False).png())
        save("doctools/%s.png" % active, tool_button(kind, True).png())
    for name, width, height, mark in (("narrow", 20, 20, "minus"), ("enlarge", 20, 20, "plus"),
                                      ("magnifier", 26, 22, "fit")):
        save("doctools/%s.png" % name, magnifier(width, height, mark, False).png())
        save("doctools/%s_hover.png" % name, magnifier(width, height, mark, True).png())
    for side in ("left", "right"):
        save("doctools/arrows_square_%s.png" % side, square_arrow(side, False).png())
        save("doctools/arrows_square_%s_hover.png" % side, square_arrow(side, True).png())
    save("doctools/splitLine.png", split_line().png())
    for index in (1, 2, 3):
        save("doctools/line_%d.png" % index, line_width(index, False).png())
        save("doctools/line_selected_%d.png" % index, line_width(index, True).png())
    save("doctools/color_selected.png", colour_selected().png())
    save("doctools/font_size_selected.png", font_size_picture().png())
    source_panel_images()
    desktop_share_images()
    vote_images()


if __name__ == "__main__":
    main()
