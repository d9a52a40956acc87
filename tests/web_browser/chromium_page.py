"""Headless Chromium, driven by Selenium, on the page opened from disk: a fresh profile, a
downloads folder and the network log of its own, removed on close."""

import base64
import os
import shutil
import tempfile
import time
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

# The machine has no network: without these Chromium keeps trying its own services.
QUIET_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync"]
SETTLED = ("ready", "shown", "refused", "failed")


class ChromiumPage:
    def __init__(self, site, width=1000, height=1400, network_log=True):
        self.site = os.path.abspath(site)
        self.folder = tempfile.mkdtemp(prefix="monit12-chromium-")
        self.downloads = os.path.join(self.folder, "downloads")
        os.mkdir(self.downloads)
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in QUIET_FLAGS + [f"--user-data-dir={self.folder}/profile",
                                   f"--window-size={width},{height}",
                                   "--force-device-scale-factor=1", "--hide-scrollbars"]:
            options.add_argument(flag)
        options.add_experimental_option("prefs", {
            "download.default_directory": self.downloads, "download.prompt_for_download": False})
        # Logging every request slows the page down: timings are taken without it.
        if network_log:
            options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": self.downloads})

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.folder, ignore_errors=True)

    def url(self, **parameters):
        query = "?" + urllib.parse.urlencode(parameters) if parameters else ""
        return "file://" + urllib.parse.quote(os.path.join(self.site, "index.html")) + query

    def open(self, **parameters):
        """Loads the page and waits until it has settled: ready, refused or failed."""
        self.driver.get(self.url(**parameters))
        return self.wait_state(*SETTLED)

    def state(self):
        return self.driver.execute_script("return document.body.dataset.state")

    def wait_state(self, *states, timeout=30):
        end = time.monotonic() + timeout
        while (state := self.state()) not in states:
            if time.monotonic() > end:
                raise AssertionError(f"the page stays '{state}', not {' or '.join(states)}")
            time.sleep(0.05)
        return state

    def element(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def elements(self, selector):
        return self.driver.find_elements(By.CSS_SELECTOR, selector)

    def choose(self, path):
        """Chooses a data file as a user does, and waits until its sheets are shown."""
        return self.shown_after(lambda: self.element("#file").send_keys(os.path.abspath(path)))

    def shown_after(self, action, timeout=30):
        """Does what makes the page show sheets anew, and waits until they are shown (the page
        times each showing) or the page refuses or fails."""
        shown = "return window.monit12Timing?.shownMs"
        before = self.driver.execute_script(shown)
        action()
        end = time.monotonic() + timeout
        while (self.driver.execute_script(shown) == before
               and self.state() not in ("refused", "failed")):
            if time.monotonic() > end:
                raise AssertionError(f"no sheets shown anew; the page is '{self.state()}'")
            time.sleep(0.05)
        return self.state()

    def downloaded(self, name, timeout=30):
        """The bytes of a download once Chromium has finished writing it."""
        path = os.path.join(self.downloads, name)
        end = time.monotonic() + timeout
        while not os.path.exists(path):
            if time.monotonic() > end:
                found = os.listdir(self.downloads)
                raise AssertionError(f"no download '{name}'; the downloads are {found}")
            time.sleep(0.05)
        with open(path, "rb") as file:
            return file.read()

    def screenshot(self, element, path):
        """Writes what the element shows, at one device pixel a CSS pixel, as a PNG file. The
        sheets scroll inside the page: the element is brought into the window first."""
        left, top, width, height = self.driver.execute_script(
            "arguments[0].scrollIntoView({block: 'start'});"
            "const box = arguments[0].getBoundingClientRect();"
            "return [box.left, box.top, box.width, box.height]", element)
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png",
            "clip": {"x": left, "y": top, "width": width, "height": height, "scale": 1}})
        with open(path, "wb") as file:
            file.write(base64.b64decode(shot["data"]))
