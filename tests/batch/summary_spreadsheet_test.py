#!/usr/bin/python3
"""summary.xlsx of a small batch, read back as a spreadsheet program reads it: with openpyxl
(cell types, values, number formats, frozen header, filter, marked cells) and with LibreOffice
under Italian settings (every amount a number equal to the printed one, accents intact). The
printed values are summary.json's. Usage: summary_spreadsheet_test.py MONIT12 SOURCE_DIR"""

import decimal
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

import openpyxl

MONIT12, SOURCE = sys.argv[1], sys.argv[2]
SPREADSHEET_DIGITS = 15


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def with_field(lines, line, field):
    """The data file with positions 10-23 of `line` (from 1) holding `field`."""
    text = lines[line - 1]
    lines = list(lines)
    lines[line - 1] = text[:9] + field.rjust(14).encode() + text[23:]
    return lines


def make_inputs(folder):
    sample = open(os.path.join(SOURCE, "examples/KESTRAVO.TXT"), "rb").read().split(b"\r\n")
    files = {
        "A_CANTU.TXT": sample,
        # Totals of more digits than a spreadsheet number holds.
        "B_GRANDE.TXT": with_field(sample, 2, "1E20"),
        # An amount beyond any spreadsheet number.
        "C_ENORME.TXT": with_field(sample, 3, "1E4932"),
        # Expenditure over the objective: the pact is not kept.
        "D_SPESA.TXT": with_field(sample, 20, "1E15"),
        "E_VUOTO.TXT": [b""],
        # A name that a spreadsheet would take for a formula stays text.
        "=SOMMA(1+1).TXT": [b""],
    }
    os.makedirs(folder)
    for name, lines in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(b"\r\n".join(lines))


def run_batch(source, out, environment):
    run = subprocess.run([MONIT12, "--batch", source, "--out", out, "--jobs", "2"],
                         env=environment, capture_output=True)
    if run.returncode != 1:  # the empty file fails
        fail("batch ended with %d: %s" % (run.returncode, run.stderr.decode()))


def significant_digits(text):
    digits = text.lstrip("-").replace(".", "").lstrip("0").rstrip("0")
    return len(digits)


def as_number(text):
    """The printed amount as a spreadsheet number, or None where none holds it exactly."""
    if significant_digits(text) > SPREADSHEET_DIGITS:
        return None
    value = float(text)
    return value if value not in (float("inf"), float("-inf")) else None


def check_openpyxl(path, rows):
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    header = [cell.value for cell in sheet[1]]
    if header != list(rows[0].keys()):
        fail("header %r" % header)
    if sheet.freeze_panes != "A2":
        fail("frozen pane %r" % sheet.freeze_panes)
    last = openpyxl.utils.get_column_letter(len(header))
    if sheet.auto_filter.ref != "A1:%s%d" % (last, len(rows) + 1):
        fail("filter %r" % sheet.auto_filter.ref)
    kinds = {"numbers": 0, "texts": 0}
    for r, row in enumerate(rows, start=2):
        for c, name in enumerate(header, start=1):
            cell = sheet.cell(r, c)
            expected = row[name]
            where = "%s%d (%s)" % (openpyxl.utils.get_column_letter(c), r, name)
            if expected is None or expected == "":
                if cell.value is not None:
                    fail("%s: %r for an empty cell" % (where, cell.value))
                continue
            if isinstance(expected, decimal.Decimal) and name != "line":
                printed = str(expected)
                number = as_number(printed)
                if number is None:
                    kinds["texts"] += 1
                    if cell.data_type != "s" or cell.value != printed or not cell.font.i:
                        fail("%s: %r, not the marked text %s" % (where, cell.value, printed))
                    continue
                kinds["numbers"] += 1
                if cell.data_type != "n" or cell.value != number:
                    fail("%s: %r, not the number %s" % (where, cell.value, printed))
                if cell.number_format != "#,##0.00":
                    fail("%s: format %r" % (where, cell.number_format))
                continue
            if isinstance(expected, decimal.Decimal):
                if cell.data_type != "n" or cell.value != int(expected):
                    fail("%s: %r, not the line %s" % (where, cell.value, expected))
                continue
            if cell.data_type != "s" or cell.value != expected:
                fail("%s: %r, not the text %r" % (where, cell.value, expected))
            flagged = (name == "status" and expected != "written") or \
                expected == "Patto NON rispettato"
            if bool(cell.font.b) != flagged or (flagged and cell.fill.fgColor.rgb in (None, "00000000")):
                fail("%s: marked %s" % (where, bool(cell.font.b)))
    if kinds["numbers"] < 100 or kinds["texts"] < 5:
        fail("the inputs give too few of a kind: %r" % kinds)
    widths = [sheet.column_dimensions[openpyxl.utils.get_column_letter(c)].width
              for c in range(1, len(header) + 1)]
    # As wide as the widest cell, within reason.
    municipality = widths[header.index("municipality")]
    if min(widths) < 5 or max(widths) > 61 or municipality < len("COMUNE DI CANTÙ"):
        fail("column widths %r" % widths)


OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"


def libreoffice_cells(path, work):
    """Each row's cells as LibreOffice reads them under Italian settings: (type, value, text)."""
    soffice = shutil.which("soffice")
    if not soffice:
        fail("soffice is missing: install libreoffice-calc-nogui (scripts/install-deps)")
    environment = dict(os.environ, LANG="it_IT.UTF-8", LC_ALL="it_IT.UTF-8", HOME=work)
    subprocess.run([soffice, "-env:UserInstallation=file://" + work + "/profile", "--headless",
                    "--convert-to", "fods", "--outdir", work, path],
                   env=environment, capture_output=True, timeout=300, check=True)
    tree = ET.parse(os.path.join(work, "summary.fods"))
    rows = []
    for row in tree.iter("{%s}table-row" % TABLE):
        cells = []
        for cell in row.iter("{%s}table-cell" % TABLE):
            repeat = int(cell.get("{%s}number-columns-repeated" % TABLE, "1"))
            text = "".join("".join(p.itertext()) for p in cell.iter("{%s}p" % TEXT))
            entry = (cell.get("{%s}value-type" % OFFICE), cell.get("{%s}value" % OFFICE), text)
            cells.extend([entry] * min(repeat, 100))
        rows.append(cells)
    return rows


def check_libreoffice(path, rows, work):
    cells = libreoffice_cells(path, work)
    header = list(rows[0].keys())
    numbers = 0
    if [c[2] for c in cells[0][:len(header)]] != header:
        fail("LibreOffice's header %r" % [c[2] for c in cells[0]])
    for r, row in enumerate(rows, start=1):
        for c, name in enumerate(header):
            kind, value, text = cells[r][c]
            expected = row[name]
            where = "row %d %s" % (r, name)
            if isinstance(expected, decimal.Decimal) and name != "line":
                printed = str(expected)
                if as_number(printed) is None:
                    if kind != "string" or text != printed:
                        fail("%s: LibreOffice reads %r %r for %s" % (where, kind, text, printed))
                    continue
                # The number, and what it shows rounded to cents, are the printed amount.
                if kind != "float" or float(value) != float(printed) or \
                        "%.2f" % decimal.Decimal(value) != printed:
                    fail("%s: LibreOffice reads %r %r for %s" % (where, kind, value, printed))
                numbers += 1
            elif isinstance(expected, str) and expected:
                if kind != "string" or text != expected:
                    fail("%s: LibreOffice reads %r %r for %r" % (where, kind, text, expected))
    if numbers < 100:
        fail("LibreOffice read only %d amounts as numbers" % numbers)


def main():
    work = tempfile.mkdtemp(prefix="monit12-xlsx-")
    try:
        source = os.path.join(work, "in")
        make_inputs(source)
        environment = dict(os.environ, LC_ALL="it_IT.UTF-8", SOURCE_DATE_EPOCH="1700000000")
        outs = [os.path.join(work, "out1"), os.path.join(work, "out2")]
        for out in outs:
            run_batch(source, out, environment)
        xlsx = [open(os.path.join(out, "summary.xlsx"), "rb").read() for out in outs]
        if xlsx[0] != xlsx[1]:
            fail("two runs on the same inputs give different summary.xlsx bytes")
        core = zipfile.ZipFile(os.path.join(outs[0], "summary.xlsx")).read("docProps/core.xml")
        if b"2023-11-14T22:13:20Z" not in core:
            fail("the document's date is not SOURCE_DATE_EPOCH's: %r" % core)
        with open(os.path.join(outs[0], "summary.json"), "rb") as text:
            rows = json.loads(text.read(), parse_float=decimal.Decimal, parse_int=decimal.Decimal)
        sample = [row["municipality"] for row in rows if row["file"] == "A_CANTU.TXT"]
        if sample != ["COMUNE DI CANTÙ"] or rows[0]["file"] != "=SOMMA(1+1).TXT":
            fail("the rows %r" % [(row["file"], row["municipality"]) for row in rows])
        check_openpyxl(os.path.join(outs[0], "summary.xlsx"), rows)
        check_libreoffice(os.path.join(outs[0], "summary.xlsx"), rows, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("summary.xlsx: as printed in openpyxl and in LibreOffice")


main()
