"""The words of a PDF's pages as poppler's `pdftotext -bbox` finds them, in millimetres from
each page's top-left corner."""

import html
import re
import subprocess
from dataclasses import dataclass

MM_PER_PT = 25.4 / 72
PAGE = re.compile(r'<page width="([\d.]+)" height="([\d.]+)">(.*?)</page>', re.S)
WORD = re.compile(r'<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">'
                  r'(.*?)</word>')


@dataclass
class Word:
    text: str
    left: float
    top: float
    right: float
    bottom: float


@dataclass
class Page:
    width: float
    height: float
    words: list


def pdf_pages(path):
    xhtml = subprocess.run(["pdftotext", "-bbox", path, "-"], check=True, capture_output=True,
                           text=True).stdout
    pages = []
    for width, height, body in PAGE.findall(xhtml):
        words = [Word(html.unescape(text), *(float(v) * MM_PER_PT for v in box))
                 for *box, text in WORD.findall(body)]
        pages.append(Page(float(width) * MM_PER_PT, float(height) * MM_PER_PT, words))
    return pages
