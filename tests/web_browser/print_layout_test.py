#!/usr/bin/python3
"""The browser's print of the page (WebDriver's print to PDF: A4, no margins, backgrounds, scale
1) puts every word of `monit12 --pdf` on the same page within 0.2 mm of its place: left edge and
bottom of its box, which both files draw from the same font at the same size (box heights follow
each PDF's font ascent and are not compared). The print holds no other word: nothing of the
page around the sheets."""

import base64
import tempfile

from browser_test import SAMPLE, SITE, check, fail, native_pdf
from chromium_page import ChromiumPage
from pdf_words import pdf_pages
from selenium.webdriver.common.print_page_options import PrintOptions

TOLERANCE_MM = 0.2


def a4_without_margins():
    options = PrintOptions()
    options.page_width, options.page_height = 21.0, 29.7
    options.margin_top = options.margin_bottom = options.margin_left = options.margin_right = 0
    options.background = True
    options.scale = 1.0
    return options


def distance(word, others):
    """How far, in mm, the nearest word of the same text in `others` lies, across or down."""
    return min((max(abs(other.left - word.left), abs(other.bottom - word.bottom))
                for other in others if other.text == word.text), default=float("inf"))


def unmatched(words, others):
    return [word for word in words if distance(word, others) > TOLERANCE_MM]


def describe(words):
    return ", ".join(f"'{w.text}' at {w.left:.2f},{w.bottom:.2f} mm" for w in words[:5])


with tempfile.TemporaryDirectory() as folder:
    native_pdf(SAMPLE, f"{folder}/native.pdf")
    with ChromiumPage(SITE) as page:
        check(page.open() == "ready", f"the page is '{page.state()}'")
        check(page.choose(SAMPLE) == "shown", f"the sample leaves the page '{page.state()}'")
        with open(f"{folder}/print.pdf", "wb") as out:
            out.write(base64.b64decode(page.driver.print_page(a4_without_margins())))
    ours, printed = pdf_pages(f"{folder}/native.pdf"), pdf_pages(f"{folder}/print.pdf")

check(len(printed) == len(ours), f"the print has {len(printed)} pages, --pdf {len(ours)}")
for number, (mine, print_page) in enumerate(zip(ours, printed), 1):
    check(len(mine.words) > 100, f"--pdf's page {number} has only {len(mine.words)} words")
    if missing := unmatched(mine.words, print_page.words):
        fail(f"page {number}: {len(missing)} words of --pdf are not in place in the print: "
             + describe(missing))
    if extra := unmatched(print_page.words, mine.words):
        fail(f"page {number}: the print has {len(extra)} words --pdf lacks: " + describe(extra))
    worst = max(distance(word, print_page.words) for word in mine.words)
    print(f"page {number}: {len(mine.words)} words in place, the farthest {worst:.3f} mm off")
