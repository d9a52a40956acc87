#!/bin/sh
# Makes again what tests/statement compares the statement against:
#   sample-sheet-N.png, stops-at-s6-sheet-N.png   both sheets at 150 dpi, drawn by the rendering
#                                                 test itself from the laid-out document
#   sample-pdf-words.tsv                          pdftotext -bbox of monit12 --pdf on the sample
# Run it only after a deliberate change of what the sheets show (a design, a font, the layout
# rules), then look at every new picture and diff before committing them. Never run it to make a
# failing comparison pass: that failure is what the fixtures are there to catch.
# Usage: tests/tools/regenerate_statement_fixtures.sh BUILD_DIR
set -eu
build=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
fixtures="$root/tests/statement/fixtures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

QT_QPA_PLATFORM=offscreen MONIT12_WRITE_FIXTURES=1 \
    "$build/tests/statement/test_statement_form" --gtest_filter='StatementRenderings.*'

cp "$root/examples/KESTRAVO.TXT" "$work/KESTRAVO.TXT"
(cd "$work" && SOURCE_DATE_EPOCH=1700000000 "$build/app/monit12" --pdf sample.pdf)
pdftotext -bbox "$work/sample.pdf" "$work/words.html"
{
    echo "# sheet, xMin, yMin, xMax, yMax (pt), word: pdftotext -bbox of --pdf on examples/KESTRAVO.TXT"
    awk -F'"' '/<page / { page++ }
        /<word / { w = $0; sub(/.*">/, "", w); sub(/<\/word>.*/, "", w);
                   print page "\t" $2 "\t" $4 "\t" $6 "\t" $8 "\t" w }' "$work/words.html"
} >"$fixtures/sample-pdf-words.tsv"
echo "written into $fixtures: look at each picture and at git diff before committing"
