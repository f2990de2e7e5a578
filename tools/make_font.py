#!/usr/bin/env python3
"""Builds the window's 8 x 14 code-page-437 font as C++ source.

Reads a PSF1 console font with 14-row glyphs and a Unicode table (by default
Debian's console-setup-linux Uni2-VGA14, which Debian calls public domain),
looks up every code-page-437 character through its Unicode code point (the
table in src/platform/cp437.cpp) and writes src/frontends/pc/font_8x14.cpp.
The few characters the font lacks are drawn below by hand.

The output is committed; the build never runs this script.

    apt-get install console-setup-linux
    python3 tools/make_font.py [--font FILE.psf.gz] [--preview chart.png]
"""

import argparse
import gzip
import pathlib
import re
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
DEFAULT_FONT = "/usr/share/consolefonts/Uni2-VGA14.psf.gz"
CP437_SOURCE = ROOT / "src/platform/cp437.cpp"
OUTPUT = ROOT / "src/frontends/pc/font_8x14.cpp"
GLYPH_ROWS = 14

# Characters the font does not hold under their code points (or holds as a
# blank, or as the glyph of another character), drawn in the style of their
# neighbours ('#' is a lit pixel). Each has 14 rows of 8.
HAND_DRAWN = {
    0x10: [  # right-pointing triangle
        "........",
        "........",
        "#.......",
        "##......",
        "###.....",
        "####....",
        "#####...",
        "#######.",
        "#####...",
        "####....",
        "###.....",
        "##......",
        "#.......",
        "........",
    ],
    0x11: [  # left-pointing triangle
        "........",
        "........",
        "......#.",
        ".....##.",
        "....###.",
        "...####.",
        "..#####.",
        "#######.",
        "..#####.",
        "...####.",
        "....###.",
        ".....##.",
        "......#.",
        "........",
    ],
    0x14: [  # pilcrow (the font's glyph for it is blank)
        "........",
        "........",
        ".#######",
        "##.##.##",
        "##.##.##",
        "##.##.##",
        ".####.##",
        "...##.##",
        "...##.##",
        "...##.##",
        "...##.##",
        "...##.##",
        "........",
        "........",
    ],
    0x1E: [  # up-pointing triangle
        "........",
        "........",
        "........",
        "...#....",
        "...#....",
        "..###...",
        "..###...",
        ".#####..",
        ".#####..",
        "#######.",
        "#######.",
        "........",
        "........",
        "........",
    ],
    0x1F: [  # down-pointing triangle
        "........",
        "........",
        "........",
        "#######.",
        "#######.",
        ".#####..",
        ".#####..",
        "..###...",
        "..###...",
        "...#....",
        "...#....",
        "........",
        "........",
        "........",
    ],
    0x9E: [  # peseta sign
        "........",
        "........",
        "#####...",
        "##..##..",
        "##..##..",
        "#####.#.",
        "##...##.",
        "##.####.",
        "##...##.",
        "##...##.",
        "##...###",
        "##....#.",
        "........",
        "........",
    ],
    0xA9: [  # reversed not sign
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "#######.",
        "##......",
        "##......",
        "##......",
        "........",
        "........",
        "........",
    ],
    0xEC: [  # infinity
        "........",
        "........",
        "........",
        "........",
        "........",
        ".##.##..",
        "#..#..#.",
        "#..#..#.",
        "#..#..#.",
        ".##.##..",
        "........",
        "........",
        "........",
        "........",
    ],
    0xEF: [  # intersection
        "........",
        "........",
        "........",
        "..###...",
        ".##.##..",
        "##...##.",
        "##...##.",
        "##...##.",
        "##...##.",
        "##...##.",
        "##...##.",
        "........",
        "........",
        "........",
    ],
    0xF0: [  # identical to (three bars)
        "........",
        "........",
        "........",
        "........",
        "#######.",
        "........",
        "........",
        "#######.",
        "........",
        "........",
        "#######.",
        "........",
        "........",
        "........",
    ],
    0xFC: [  # superscript n
        "........",
        "##.##...",
        ".##.##..",
        ".##.##..",
        ".##.##..",
        ".##.##..",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
    ],
}


# The box-drawing characters by their arms: (up, down, left, right), each 0
# (none), 1 (single line) or 2 (double line). The font draws every double
# line as a single one, so the characters with a double arm are built here
# from their arms; the single-line ones are built too, as a check that the
# geometry below matches the font's own.
BOX_ARMS = {
    0xB3: (1, 1, 0, 0), 0xB4: (1, 1, 1, 0), 0xB5: (1, 1, 2, 0), 0xB6: (2, 2, 1, 0),
    0xB7: (0, 2, 1, 0), 0xB8: (0, 1, 2, 0), 0xB9: (2, 2, 2, 0), 0xBA: (2, 2, 0, 0),
    0xBB: (0, 2, 2, 0), 0xBC: (2, 0, 2, 0), 0xBD: (2, 0, 1, 0), 0xBE: (1, 0, 2, 0),
    0xBF: (0, 1, 1, 0), 0xC0: (1, 0, 0, 1), 0xC1: (1, 0, 1, 1), 0xC2: (0, 1, 1, 1),
    0xC3: (1, 1, 0, 1), 0xC4: (0, 0, 1, 1), 0xC5: (1, 1, 1, 1), 0xC6: (1, 1, 0, 2),
    0xC7: (2, 2, 0, 1), 0xC8: (2, 0, 0, 2), 0xC9: (0, 2, 0, 2), 0xCA: (2, 0, 2, 2),
    0xCB: (0, 2, 2, 2), 0xCC: (2, 2, 0, 2), 0xCD: (0, 0, 2, 2), 0xCE: (2, 2, 2, 2),
    0xCF: (1, 0, 2, 2), 0xD0: (2, 0, 1, 1), 0xD1: (0, 1, 2, 2), 0xD2: (0, 2, 1, 1),
    0xD3: (2, 0, 0, 1), 0xD4: (1, 0, 0, 2), 0xD5: (0, 1, 0, 2), 0xD6: (0, 2, 0, 1),
    0xD7: (2, 2, 1, 1), 0xD8: (1, 1, 2, 2), 0xD9: (1, 0, 1, 0), 0xDA: (0, 1, 0, 1),
}

# Where the lines lie: a single vertical line fills columns 3..4 and a single
# horizontal one row 7, as in the font; a double vertical line is two lines of
# two columns, a double horizontal one two rows around row 7.
VERTICAL_LINES = {1: [(3, 4)], 2: [(1, 2), (5, 6)]}
HORIZONTAL_LINES = {1: [7], 2: [6, 8]}
CENTRE_ROW, CENTRE_COLUMN = 7, 3


def build_box_glyph(arms):
    """Rasterises one box-drawing character from its arms.

    Each arm runs from the cell edge inwards. A single arm crosses the whole
    cell when the opposite arm exists too; otherwise it stops at the near line
    of a double perpendicular that has arms on both sides (a T junction) and at
    the far line when it turns a corner. Each line of a double arm stops at the
    near line of the perpendicular when the perpendicular has an arm on that
    line's side, and at the far line otherwise; the opposite arm of a double
    meets it in the middle.
    """
    up, down, left, right = arms
    pixels = [[False] * 8 for _ in range(GLYPH_ROWS)]

    def fill(rows, columns):
        for row in range(rows[0], rows[1] + 1):
            for column in range(columns[0], columns[1] + 1):
                pixels[row][column] = True

    horizontal_weight = max(left, right)
    vertical_weight = max(up, down)
    horizontal_rows = HORIZONTAL_LINES.get(horizontal_weight, [CENTRE_ROW])
    vertical_columns = VERTICAL_LINES.get(vertical_weight, [(CENTRE_COLUMN, CENTRE_COLUMN + 1)])

    # Vertical arms: the stop rows (near, far) seen from above and from below.
    for weight, from_top in ((up, True), (down, False)):
        if weight == 0:
            continue
        near = horizontal_rows[0] if from_top else horizontal_rows[-1]
        far = horizontal_rows[-1] if from_top else horizontal_rows[0]
        opposite = down if from_top else up
        lines = VERTICAL_LINES[weight]
        for index, columns in enumerate(lines):
            if horizontal_weight == 0:
                stop = CENTRE_ROW
            elif weight == 1:
                if opposite:
                    stop = GLYPH_ROWS - 1 if from_top else 0
                else:
                    stop = near if (left and right) else far
            else:
                side_arm = left if (len(lines) == 1 or index == 0) else right
                stop = near if side_arm else far
            fill((0, stop) if from_top else (stop, GLYPH_ROWS - 1), columns)

    # Horizontal arms: the stop columns seen from the left and from the right.
    for weight, from_left in ((left, True), (right, False)):
        if weight == 0:
            continue
        near = vertical_columns[0][1] if from_left else vertical_columns[-1][0]
        far = vertical_columns[-1][1] if from_left else vertical_columns[0][0]
        opposite = right if from_left else left
        lines = HORIZONTAL_LINES[weight]
        for index, row in enumerate(lines):
            if vertical_weight == 0:
                stop = CENTRE_COLUMN + (1 if from_left else 0)
            elif weight == 1:
                if opposite:
                    stop = 7 if from_left else 0
                else:
                    stop = near if (up and down) else far
            else:
                side_arm = up if index == 0 else down
                stop = near if side_arm else far
            fill((row, row), (0, stop) if from_left else (stop, 7))

    return bytes(sum(0x80 >> column for column in range(8) if pixels[row][column])
                 for row in range(GLYPH_ROWS))


def read_psf1(path):
    """Returns (glyphs, unicode_to_glyph) of a PSF1 font with a Unicode table."""
    data = gzip.open(path).read() if str(path).endswith(".gz") else open(path, "rb").read()
    if data[:2] != b"\x36\x04":
        sys.exit(f"{path}: not a PSF1 font")
    mode, rows = data[2], data[3]
    if rows != GLYPH_ROWS:
        sys.exit(f"{path}: glyphs are {rows} rows high, not {GLYPH_ROWS}")
    if not mode & 0x02:
        sys.exit(f"{path}: the font has no Unicode table")
    count = 512 if mode & 0x01 else 256
    glyphs = [data[4 + i * rows : 4 + (i + 1) * rows] for i in range(count)]
    position = 4 + count * rows
    unicode_to_glyph = {}
    for index in range(count):
        in_sequence = False  # code points after 0xFFFE form sequences; skip them
        while True:
            (value,) = struct.unpack_from("<H", data, position)
            position += 2
            if value == 0xFFFF:
                break
            if value == 0xFFFE:
                in_sequence = True
            elif not in_sequence:
                unicode_to_glyph.setdefault(value, index)
    return glyphs, unicode_to_glyph


def read_cp437_table():
    source = CP437_SOURCE.read_text()
    body = source.split("cp437_to_unicode = {", 1)[1].split("};", 1)[0]
    table = [int(value, 16) for value in re.findall(r"0x([0-9A-Fa-f]{4})", body)]
    if len(table) != 256:
        sys.exit(f"{CP437_SOURCE}: expected 256 code points, found {len(table)}")
    return table


def parse_drawing(character, rows):
    if len(rows) != GLYPH_ROWS or any(len(row) != 8 or set(row) - set(".#") for row in rows):
        sys.exit(f"hand-drawn glyph {character:#04x} is not 14 rows of 8 pixels")
    return bytes(int(row.replace(".", "0").replace("#", "1"), 2) for row in rows)


def build_font(font_path):
    glyphs, unicode_to_glyph = read_psf1(font_path)
    table = read_cp437_table()
    font, origins = [], []
    for character, code_point in enumerate(table):
        if character in HAND_DRAWN:
            font.append(parse_drawing(character, HAND_DRAWN[character]))
            origins.append("drawn by hand")
        elif character in BOX_ARMS:
            glyph = build_box_glyph(BOX_ARMS[character])
            if 2 not in BOX_ARMS[character] and glyph != glyphs[unicode_to_glyph[code_point]]:
                sys.exit(f"built box glyph {character:#04x} differs from the font's")
            font.append(glyph)
            origins.append(f"U+{code_point:04X}" if 2 not in BOX_ARMS[character] else "built")
        elif code_point in unicode_to_glyph:
            font.append(glyphs[unicode_to_glyph[code_point]])
            origins.append(f"U+{code_point:04X}")
        else:
            sys.exit(f"code-page-437 character {character:#04x} (U+{code_point:04X}) "
                     "is not in the font: draw it in HAND_DRAWN")
    check_font(font, table)
    return font, origins


def check_font(font, table):
    """Every glyph shows something, except the ones that are meant to be blank."""
    blank_code_points = {0x0020, 0x00A0}
    for character, glyph in enumerate(font):
        blank = not any(glyph)
        if blank != (table[character] in blank_code_points):
            sys.exit(f"glyph {character:#04x} (U+{table[character]:04X}) is "
                     f"{'blank' if blank else 'not blank'}")
    if font[0xDB] != b"\xff" * GLYPH_ROWS:
        sys.exit("glyph 0xdb (full block) is not full")
    # The font stands in for some characters with the glyph of a look-alike
    # (double box lines as single ones, triangles as arrows): no two visible
    # characters of the code page may look the same.
    first_with_glyph = {}
    for character, glyph in enumerate(font):
        if any(glyph) and glyph in first_with_glyph:
            sys.exit(f"characters {first_with_glyph[glyph]:#04x} and {character:#04x} "
                     "share one glyph: draw one of them in HAND_DRAWN")
        first_with_glyph.setdefault(glyph, character)


def write_source(font, origins, font_path):
    lines = [
        f"// Generated by tools/make_font.py from {pathlib.Path(font_path).name}; do not edit.",
        "// The 256 code-page-437 glyphs, 8 x 14 pixels: one byte per row, top row",
        "// first, the most significant bit the leftmost pixel. Origin and licence:",
        "// FONT-LICENSE.md beside this file.",
        '#include "frontends/pc/font_8x14.h"',
        "",
        "namespace yeb::platform {",
        "",
        "// clang-format off",
        "const std::array<Glyph8x14, 256> font_8x14 = {{",
    ]
    for character, (glyph, origin) in enumerate(zip(font, origins)):
        values = ",".join(f"0x{row:02X}" for row in glyph)
        lines.append(f"    {{{{{values}}}}},  // {character:02X} {origin}")
    lines += ["}};", "// clang-format on", "", "}  // namespace yeb::platform", ""]
    OUTPUT.write_text("\n".join(lines))


def write_preview(font, path):
    """A PNG chart of the 256 glyphs, 16 x 16, each pixel doubled; the cells
    touch (so box lines join) and alternate in shade to show their extent."""
    scale, columns = 2, 16
    cell_width, cell_height = 8, GLYPH_ROWS
    width, height = columns * cell_width * scale, 16 * cell_height * scale
    pixels = bytearray(width * height)
    for character, glyph in enumerate(font):
        left = (character % columns) * cell_width
        top = (character // columns) * cell_height
        shade = 48 if (character + character // columns) % 2 else 0
        for y in range(GLYPH_ROWS):
            for x in range(8):
                value = 255 if glyph[y] & (0x80 >> x) else shade
                if value:
                    for dy in range(scale):
                        row = ((top + y) * scale + dy) * width
                        for dx in range(scale):
                            pixels[row + (left + x) * scale + dx] = value
    raw = b"".join(b"\0" + bytes(pixels[y * width : (y + 1) * width]) for y in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
    pathlib.Path(path).write_bytes(png)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--font", default=DEFAULT_FONT)
    parser.add_argument("--preview", help="also write a PNG chart of the glyphs")
    arguments = parser.parse_args()
    font, origins = build_font(arguments.font)
    write_source(font, origins, arguments.font)
    if arguments.preview:
        write_preview(font, arguments.preview)
    print(f"wrote {OUTPUT.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
