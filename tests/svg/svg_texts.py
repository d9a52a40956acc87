#!/usr/bin/env python3
"""Reads a sheet's SVG as an XML parser does and prints what a browser would take from it.

One line "svg <width> <height> <viewBox>", one "rect <count>", then per text element, in order,
"text <class>\t<x list>\t<characters>". Exits non-zero when the file is not well-formed XML.
"""
import sys
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}"

root = ElementTree.parse(sys.argv[1]).getroot()
if root.tag != SVG + "svg":
    sys.exit("root element is " + root.tag)
out = sys.stdout
out.reconfigure(encoding="utf-8")
out.write("svg %s %s %s\n" % (root.get("width"), root.get("height"), root.get("viewBox")))
out.write("rect %d\n" % len(root.findall(SVG + "rect")))
for text in root.findall(SVG + "text"):
    out.write("text %s\t%s\t%s\n" % (text.get("class", "-"), text.get("x"), text.text or ""))
