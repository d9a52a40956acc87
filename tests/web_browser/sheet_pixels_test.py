#!/usr/bin/python3
"""Each sheet as Chromium shows it at 100 %, one device pixel a CSS pixel, against Qt's drawing of
it at 96 dpi (`monit12 --png --dpi 96`): the same size within a pixel, and almost no pixel more
than half the grey scale away from every pixel within one pixel of it in the other, which lets the
two rasterisers' anti-aliasing and their choice between neighbouring pixel rows for a line pass.
The same comparison fails for a sheet with a two-letter code moved by 0.5 mm (1.9 pixels) across
or down, or one line missing, made in the page itself."""

import subprocess
import tempfile

from browser_test import IMAGE_DIFFERENCE, SAMPLE, SITE, check, native_sheets
from chromium_page import ChromiumPage

LEVEL = 136
# Measured: no such pixel on either sheet (from a level of 124 down there are some); "E1" moved
# 0.5 mm gives 11 to 15, a missing line hundreds.
MOST_DIFFERING = 4
MOVE_E1 = """const text = [...sheet.querySelectorAll('text')].find(t => t.textContent === 'E1');
    const halfMm = sheet.viewBox.baseVal.width / 210 / 2;"""
FAULTS = {
    "'E1' moved 0.5 mm right": MOVE_E1 + "text.setAttribute('transform', `translate(${halfMm})`);",
    "'E1' moved 0.5 mm down": MOVE_E1 + "text.setAttribute('transform', `translate(0 ${halfMm})`);",
    "a line missing": "sheet.querySelector('rect:not([fill])').remove();",
}


def compare(expected, shown):
    run = subprocess.run([IMAGE_DIFFERENCE, expected, shown, str(LEVEL)], check=True,
                         capture_output=True, text=True)
    width_a, height_a, width_b, height_b, differing = map(int, run.stdout.split())
    check(abs(width_a - width_b) <= 1 and abs(height_a - height_b) <= 1,
          f"{shown} is {width_b}x{height_b} pixels, Qt's sheet {width_a}x{height_a}")
    return differing


def show_sample(page):
    check(page.open(zoom=100) == "ready", f"the page is '{page.state()}'")
    check(page.choose(SAMPLE) == "shown", f"the sample leaves the page '{page.state()}'")
    return page.elements("svg.sheet")


with tempfile.TemporaryDirectory() as folder, ChromiumPage(SITE) as page:
    expected = native_sheets(SAMPLE, f"{folder}/qt", 96)
    sheets = show_sample(page)
    check(len(sheets) == len(expected), f"{len(sheets)} sheets shown, {len(expected)} drawn")
    for number, (sheet, qt_sheet) in enumerate(zip(sheets, expected), 1):
        page.screenshot(sheet, f"{folder}/shown-{number}.png")
        differing = compare(qt_sheet, f"{folder}/shown-{number}.png")
        check(differing <= MOST_DIFFERING, f"sheet {number}: {differing} pixels differ")
        print(f"sheet {number}: {differing} pixels differ")

    for name, fault in FAULTS.items():
        sheets = show_sample(page)
        page.driver.execute_script("const sheet = arguments[0];" + fault, sheets[0])
        page.screenshot(sheets[0], f"{folder}/fault.png")
        differing = compare(expected[0], f"{folder}/fault.png")
        check(differing > MOST_DIFFERING, f"{name}: only {differing} pixels differ")
        print(f"{name}: {differing} pixels differ")
