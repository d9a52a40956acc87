#!/usr/bin/python3
"""The separators the page prints with: a URL parameter preselects them and the amounts follow;
separators the statement's fonts cannot draw are refused with the core's message and no sheet;
choosing printable ones again shows the sheets."""

from browser_test import SAMPLE, SITE, check
from chromium_page import ChromiumPage
from selenium.webdriver.support.select import Select

REFUSED = ("I separatori dei numeri scelti contengono caratteri che il prospetto non può "
           "stampare ({}): scegliere un'altra impostazione dei numeri.")


def texts(page):
    return page.driver.execute_script(
        "return [...document.querySelectorAll('svg.sheet text')].map(t => t.textContent)")


with ChromiumPage(SITE) as page:
    check(page.open(separators="en") == "ready", f"the page is '{page.state()}'")
    check(page.choose(SAMPLE) == "shown", f"the sample leaves the page '{page.state()}'")
    # E1 of the sample, 22187345.12, as English separators print it.
    check("22,187,345.12" in texts(page), "E1 is not printed with English separators")

    for value, characters in (("fr", "U+202F"), ("ar", "U+066B, U+066C")):
        state = page.shown_after(lambda: Select(page.element("#separators")).select_by_value(value))
        check(state == "refused", f"'{value}' leaves the page '{state}'")
        refusal = page.element("#refusal")
        check(refusal.is_displayed() and refusal.text == REFUSED.format(characters),
              f"'{value}' is refused with '{refusal.text}'")
        check(not page.elements("svg.sheet"), f"sheets stay shown after '{value}' is refused")
        check(not page.element("#pdf").is_enabled(), f"the PDF can be saved after '{value}'")

    state = page.shown_after(lambda: Select(page.element("#separators")).select_by_value("it"))
    check(state == "shown", f"Italian separators leave the page '{state}'")
    check(not page.element("#refusal").is_displayed(), "the refusal stays shown")
    check("22.187.345,12" in texts(page), "E1 is not printed with Italian separators")
print("English, refused French and Arabic, and Italian separators as the core decides")
