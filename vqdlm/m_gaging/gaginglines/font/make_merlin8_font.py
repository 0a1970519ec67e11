#!/usr/bin/python3
"""Writes the gauging pages' display font "Merlin8" (TrueType) to the file given as argument.

Every glyph is drawn on a grid of 5 x 7 square dots (100 font units each) with one dot of
spacing: digits, letters (lower case as upper case), a few signs, and the symbol codes the
pages draw at their Latin-1 code points: 0xCC and 0xCD (the zero line's arrows, pointing right
and left), 0xD8 (a filled lamp), 0xD9 (an empty lamp) and 0xDE (the header's mark).
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

DOT = 100
ADVANCE = 6 * DOT

# Rows top to bottom, "#" a dot.
PATTERNS = {
    "0": [" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "],
    "1": ["  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "2": [" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"],
    "3": ["#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "],
    "4": ["   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "],
    "5": ["#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "],
    "6": ["  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "],
    "7": ["#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "],
    "8": [" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "],
    "9": [" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "],
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "B": ["#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "],
    "C": [" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "],
    "D": ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    "E": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
    "F": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "],
    "G": [" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"],
    "H": ["#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "I": [" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "J": ["  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "],
    "K": ["#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"],
    "L": ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "M": ["#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"],
    "N": ["#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "P": ["#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "],
    "Q": [" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "S": [" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "U": ["#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "V": ["#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "],
    "W": ["#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "],
    "X": ["#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"],
    "Y": ["#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "],
    "Z": ["#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"],
    ".": ["     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "],
    ",": ["     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "],
    ":": ["     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "],
    "-": ["     ", "     ", "     ", "#####", "     ", "     ", "     "],
    "+": ["     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "],
    "/": ["     ", "    #", "   # ", "  #  ", " #   ", "#    ", "     "],
    "_": ["     ", "     ", "     ", "     ", "     ", "     ", "#####"],
    "%": ["##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##"],
    "=": ["     ", "     ", "#####", "     ", "#####", "     ", "     "],
    "(": ["   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "],
    ")": [" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "],
    "\u00cc": ["#    ", "##   ", "###  ", "#### ", "###  ", "##   ", "#    "],
    "\u00cd": ["    #", "   ##", "  ###", " ####", "  ###", "   ##", "    #"],
    "\u00d8": ["     ", " ### ", "#####", "#####", "#####", " ### ", "     "],
    "\u00d9": ["     ", " ### ", "#   #", "#   #", "#   #", " ### ", "     "],
    "\u00de": ["#####", "#####", "#####", "#####", "#####", "#####", "#####"],
}


def glyph_name(char):
    return "uni%04X" % ord(char)


def dot_glyph(rows):
    pen = TTGlyphPen(None)
    for row_index, row in enumerate(rows):
        top = (7 - row_index) * DOT
        for column, cell in enumerate(row):
            if cell != "#":
                continue
            left = column * DOT + DOT // 2
            # Clockwise outer contour, as TrueType fills it.
            pen.moveTo((left, top - DOT))
            pen.lineTo((left, top))
            pen.lineTo((left + DOT, top))
            pen.lineTo((left + DOT, top - DOT))
            pen.closePath()
    return pen.glyph()


def left_bearing(rows):
    columns = [column for row in rows for column, cell in enumerate(row) if cell == "#"]
    return min(columns) * DOT + DOT // 2 if columns else 0


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_merlin8_font.py <output.ttf>\n")
        return 2
    patterns = dict(PATTERNS)
    for letter in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
        patterns[letter.lower()] = PATTERNS[letter]
    patterns[" "] = []
    names = [".notdef"] + [glyph_name(c) for c in sorted(patterns)]
    glyphs = {".notdef": dot_glyph(["#####", "#   #", "#   #", "#   #", "#   #", "#   #", "#####"])}
    cmap = {}
    rows_of = {}
    for char, rows in patterns.items():
        rows_of[glyph_name(char)] = rows
        glyphs[glyph_name(char)] = dot_glyph(rows)
        cmap[ord(char)] = glyph_name(char)
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics({name: (ADVANCE, left_bearing(rows_of.get(name, []))) for name in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Merlin8", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200,
                     sxHeight=500, sCapHeight=700, achVendID="KRVL")
    builder.setupPost()
    builder.save(sys.argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
