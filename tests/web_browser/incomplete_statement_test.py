#!/usr/bin/python3
"""A data file the reading stops in shows its sheets as far as they were filled, the notice with
the error and its place as the desktop's status bar says it (the same text `monit12 --pdf` gives
on standard error, after "Prospetto incompleto: "), and the error box with the message alone,
closed by its OK. Its PDF is downloaded only after the user says so."""

import os
import shutil
import subprocess
import tempfile

from browser_test import FIXTURES, MONIT12, SAMPLE, SITE, check
from chromium_page import ChromiumPage

CASES = [
    # name, data file, the error box's text
    ("an amount that is no number stops the reading at line 25", "STOPS-AT-S6.TXT",
     "'      abc     ' is not a valid floating point value."),
    ("a file that ends after 11 lines lacks the others", "ENDS-AT-LINE-11.TXT",
     "'' is not a valid floating point value."),
]
PDF_NAME = "COMUNE DI CANTÙ 2012.pdf"


def desktop_error(path):
    """The error as the program says it: refused by --pdf, the message on standard error."""
    run = subprocess.run([MONIT12, "--locale", "it_IT", "--pdf", os.devnull, "--data", path],
                         capture_output=True, text=True)
    check(run.returncode == 1, f"--pdf of {path} ends with {run.returncode}")
    return run.stderr.rstrip("\n")


def dialog_open(page, selector):
    return page.driver.execute_script(f"return document.querySelector('{selector}').open")


with ChromiumPage(SITE) as page:
    for name, file_name, error_box in CASES:
        path = os.path.join(FIXTURES, file_name)
        notice = "Prospetto incompleto: " + desktop_error(path)
        check(page.open() == "ready", f"{name}: the page is '{page.state()}'")
        check(page.choose(path) == "shown", f"{name}: the page is '{page.state()}'")
        check(len(page.elements("svg.sheet")) == 2, f"{name}: the sheets are not both shown")
        check(page.element("#notice").text == notice,
              f"{name}: the notice says '{page.element('#notice').text}', not '{notice}'")
        check(dialog_open(page, "#error-box"), f"{name}: no error box")
        check(page.element("#error-text").text == error_box,
              f"{name}: the error box says '{page.element('#error-text').text}'")
        page.element("#error-ok").click()
        check(not dialog_open(page, "#error-box"), f"{name}: OK leaves the error box open")

        page.element("#pdf").click()
        check(dialog_open(page, "#confirm-box"), f"{name}: the PDF is not asked for")
        page.element("#confirm-cancel").click()
        page.element("#pdf").click()
        page.element("#confirm-go").click()
        check(page.downloaded(PDF_NAME).startswith(b"%PDF-"), f"{name}: the download is no PDF")
        # A download after "Annulla" too would have made a second file.
        check(os.listdir(page.downloads) == [PDF_NAME],
              f"{name}: the downloads are {os.listdir(page.downloads)}")
        os.remove(os.path.join(page.downloads, PDF_NAME))
        print(f"{name}: shown, said and asked for as the desktop does")

    # The same file chosen again after it was mended is read again, and the notice goes.
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "KESTRAVO.TXT")
        shutil.copyfile(os.path.join(FIXTURES, "STOPS-AT-S6.TXT"), path)
        check(page.open() == "ready", f"the page is '{page.state()}'")
        check(page.choose(path) == "shown", f"the broken file leaves the page '{page.state()}'")
        check(page.element("#notice").is_displayed(), "the broken file shows no notice")
        page.element("#error-ok").click()
        shutil.copyfile(SAMPLE, path)
        check(page.choose(path) == "shown", f"the mended file leaves the page '{page.state()}'")
        check(not page.element("#notice").is_displayed(), "the mended file still shows the notice")
        check(not dialog_open(page, "#error-box"), "the mended file opens the error box")
    print("the same file chosen again is read again")
