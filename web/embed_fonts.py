#!/usr/bin/env python3
"""Writes the page's fonts.js: the statement's two font files as base64, for a page that may be
opened from disk, where a browser fetches no other file.
Usage: embed_fonts.py REGULAR.ttf BOLD.ttf OUT.js"""
import base64
import os
import sys

regular, bold, out = sys.argv[1:4]


def encoded(path):
    with open(path, "rb") as f:
        return base64.b64encode(f.read()).decode("ascii")


with open(out + ".tmp", "w", encoding="ascii") as f:
    f.write("// Liberation Sans, regular and bold: see LICENSE-fonts.\n")
    f.write("globalThis.monit12Fonts = {\n")
    f.write('  regular: "%s",\n' % encoded(regular))
    f.write('  bold: "%s",\n' % encoded(bold))
    f.write("};\n")
os.replace(out + ".tmp", out)
