#!/usr/bin/env python3
"""Writes math-symbols.cff: a compact (CFF) font program of three glyphs, .notdef,
universal and element, at codes 0x38 and 0x32 of its own encoding, as in TeX's CMSY fonts.
Ghostscript writes such programs without an Encoding in the font dictionary, so the text of
the codes is only in the program. Needs fontTools (pip install fonttools).

    python3 tests/data/make_math_cff.py tests/data/math-symbols.cff"""

import io
import sys

from fontTools.cffLib import CFFFontSet
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen

GLYPHS = [".notdef", "universal", "element"]


def box(width):
    pen = T2CharStringPen(width, None)
    pen.moveTo((50, 0))
    pen.lineTo((width - 50, 0))
    pen.lineTo((width - 50, 600))
    pen.closePath()
    return pen.getCharString()


builder = FontBuilder(1000, isTTF=False)
builder.setupGlyphOrder(GLYPHS)
builder.setupCharacterMap({})
builder.setupCFF("MathSymbols", {"FullName": "MathSymbols"}, {g: box(500) for g in GLYPHS}, {})
top = builder.font["CFF "].cff.topDictIndex[0]
encoding = [".notdef"] * 256
encoding[0x38] = "universal"
encoding[0x32] = "element"
top.Encoding = encoding
cff = io.BytesIO()
builder.font["CFF "].cff.compile(cff, builder.font)
with open(sys.argv[1], "wb") as f:
    f.write(cff.getvalue())
