"""What the browser tests share: their arguments (SITE MONIT12 SOURCE_DIR IMAGE_DIFFERENCE), the
native program's own outputs for the same data file, and failing with a message."""

import os
import subprocess
import sys

SITE, MONIT12, SOURCE, IMAGE_DIFFERENCE = map(os.path.abspath, sys.argv[1:5])
SAMPLE = os.path.join(SOURCE, "examples", "KESTRAVO.TXT")
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
# Fixes the PDFs' dates, the page's through its URL and the program's through the environment.
EPOCH = "1780000000"


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


if not os.path.isfile(os.path.join(SITE, "index.html")):
    fail(f"{SITE} holds no page: `make web` builds it")


def native(arguments, data_file):
    """Runs the program in the data file's folder on it, with Italian separators, as the page's
    default."""
    run = subprocess.run([MONIT12, "--locale", "it_IT", *arguments], capture_output=True,
                         cwd=os.path.dirname(os.path.abspath(data_file)),
                         env=dict(os.environ, SOURCE_DATE_EPOCH=EPOCH), text=True)
    if run.returncode != 0:
        fail(f"monit12 {' '.join(arguments)} ended with {run.returncode}: {run.stderr}")


def native_pdf(data_file, out):
    """The statement as `monit12 --pdf` writes it for the data file."""
    native(["--pdf", out, "--data", os.path.abspath(data_file)], data_file)
    with open(out, "rb") as file:
        return file.read()


def native_sheets(data_file, folder, dpi):
    """The sheets as `monit12 --png` draws them: their PNG files' paths."""
    native(["--png", folder, "--dpi", str(dpi), "--data", os.path.abspath(data_file)], data_file)
    return sorted(os.path.join(folder, name) for name in os.listdir(folder))
