#!/usr/bin/python3
"""The page asks the network for nothing: from loading to the PDF, through zoom, paging and
another choice of separators, Chromium's network log holds only the page's own files (and the
data: and blob: URLs it makes itself)."""

import json
import os
import urllib.parse

from browser_test import SAMPLE, SITE, check
from chromium_page import ChromiumPage
from selenium.webdriver.support.select import Select

with ChromiumPage(SITE) as page:
    check(page.open() == "ready", f"the page is '{page.state()}'")
    check(page.choose(SAMPLE) == "shown", f"the sample leaves the page '{page.state()}'")
    for value in ("page", "200", "width"):
        Select(page.element("#zoom")).select_by_value(value)
    for button in ("#last", "#first", "#zoom-in", "#zoom-out", "#pdf"):
        page.element(button).click()
    page.downloaded("COMUNE DI CANTÙ 2012.pdf")
    english = page.shown_after(lambda: Select(page.element("#separators")).select_by_value("en"))
    check(english == "shown", f"English separators leave the page '{english}'")
    logged = [json.loads(entry["message"])["message"]["params"]["request"]["url"]
              for entry in page.driver.get_log("performance")
              if '"Network.requestWillBeSent"' in entry["message"]]

site = "file://" + urllib.parse.quote(os.path.abspath(SITE)) + "/"
ours = [number for number, url in enumerate(logged) if url == page.url()]
check(ours, f"the log does not show the page loading: {logged}")
# What comes before is the browser's own start page.
requested = logged[ours[0]:]
foreign = [url for url in requested if not url.startswith((site, "data:", "blob:"))]
check(not foreign, f"the page asked for {foreign}")
print(f"{len(requested)} requests, all of the page's own files or its data: and blob: URLs")
