#!/usr/bin/python3
"""Firefox ESR, driven over WebDriver BiDi, opens the page from disk, reads the sample through the
file input and shows both sheets with their texts, as Chromium does; the PDF it makes there is
`monit12 --pdf`'s, byte for byte."""

import asyncio
import base64
import os
import tempfile
import time
import urllib.parse

from browser_test import EPOCH, SAMPLE, SITE, check, native_pdf
from firefox_bidi import FirefoxBidi

SHEETS = """[...document.querySelectorAll('#sheets svg.sheet')].map(sheet => [
    sheet.querySelectorAll('text').length, sheet.textContent.includes('CANTÙ')])"""
PDF_BASE64 = """(() => {
    const bytes = monit12Page.pdfBytes();
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192)
        text += String.fromCharCode(...bytes.subarray(i, i + 8192));
    return btoa(text);
})()"""


async def wait_state(firefox, states, timeout=60):
    end = time.monotonic() + timeout
    while (state := await firefox.value("document.body.dataset.state")) not in states:
        check(time.monotonic() < end, f"the page stays '{state}'")
        await asyncio.sleep(0.1)
    return state


async def main():
    firefox = await FirefoxBidi().start()
    try:
        await firefox.navigate("file://" + urllib.parse.quote(os.path.join(SITE, "index.html"))
                               + "?source_date_epoch=" + EPOCH)
        state = await wait_state(firefox, ("ready", "failed", "refused"))
        check(state == "ready", f"the page is '{state}'")
        await firefox.set_files("#file", [SAMPLE])
        state = await wait_state(firefox, ("shown", "failed", "refused"))
        check(state == "shown", f"the sample leaves the page '{state}'")
        sheets = await firefox.value(SHEETS)
        number = await firefox.value("document.getElementById('sheet-number').textContent")
        pdf = base64.b64decode(await firefox.value(PDF_BASE64))
    finally:
        await firefox.close()
    check(len(sheets) == 2, f"{len(sheets)} sheets shown")
    for index, (texts, named) in enumerate(sheets, 1):
        check(texts > 100 and named, f"sheet {index} holds {texts} texts, the municipality "
              + ("among them" if named else "not among them"))
    check(number == "Foglio 1 di 2", f"the sheet number says '{number}'")
    with tempfile.TemporaryDirectory() as folder:
        expected = native_pdf(SAMPLE, f"{folder}/native.pdf")
    check(pdf == expected, f"Firefox's PDF ({len(pdf)} bytes) is not --pdf's ({len(expected)})")
    print(f"both sheets shown, with {sheets[0][0]} and {sheets[1][0]} texts; the PDF is --pdf's")


asyncio.run(main())
