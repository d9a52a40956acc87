#!/usr/bin/python3
"""The page's "Scarica PDF" downloads the very bytes `monit12 --pdf` writes for the sample, its
date fixed through the URL as the program's through SOURCE_DATE_EPOCH, under the name the
desktop proposes."""

import tempfile

from browser_test import EPOCH, SAMPLE, SITE, check, native_pdf
from chromium_page import ChromiumPage

with tempfile.TemporaryDirectory() as folder, ChromiumPage(SITE) as page:
    expected = native_pdf(SAMPLE, f"{folder}/native.pdf")
    check(page.open(source_date_epoch=EPOCH) == "ready", f"the page is '{page.state()}'")
    check(page.choose(SAMPLE) == "shown", f"the sample leaves the page '{page.state()}'")
    page.element("#pdf").click()
    downloaded = page.downloaded("COMUNE DI CANTÙ 2012.pdf")
    check(downloaded == expected,
          f"the download ({len(downloaded)} bytes) differs from --pdf's ({len(expected)} bytes)")
print("the downloaded PDF is --pdf's, byte for byte")
