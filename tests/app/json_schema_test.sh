#!/bin/sh
# Every JSON the program writes for programs is valid under the schema shipped with it: --json and
# --check --json on the sample under Italian and C settings, on amounts of thousands of digits, on
# files that stop early or are missing; and a batch's summary.json.
# Usage: json_schema_test.sh MONIT12 SOURCE_DIR
set -eu
monit12=$1
source=$2
schemas=$source/schema
fail() { echo "FAIL: $*" >&2; exit 1; }
python3 -c 'import jsonschema' 2>/dev/null \
    || fail "python3-jsonschema is not installed (scripts/install-deps installs it)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# validate SCHEMA FILE: numbers are read as decimals, so that no digit is lost on the way.
validate() {
    python3 - "$1" "$2" <<'PY' || fail "$2 does not follow $(basename "$1")"
import decimal, json, sys, jsonschema
schema = json.load(open(sys.argv[1], encoding="utf-8"))
jsonschema.Draft202012Validator.check_schema(schema)
document = json.load(open(sys.argv[2], encoding="utf-8"), parse_float=decimal.Decimal)
jsonschema.Draft202012Validator(schema).validate(document)
PY
}

cp "$source/examples/KESTRAVO.TXT" "$work/sample.txt"
# The sample with its first amount at the top of the range: 4,931 digits.
sed '2s/^\(.\{9\}\).\{14\}/\1        1E4932/' "$work/sample.txt" > "$work/large.txt"
head -n 11 "$work/sample.txt" > "$work/cut.txt"
n=0
for settings in it_IT.UTF-8 C; do
    for data in sample large; do
        n=$((n + 1))
        LC_ALL=$settings "$monit12" --json "$work/$data.txt" > "$work/out$n.json"
        validate "$schemas/statement.schema.json" "$work/out$n.json"
    done
    for data in sample.txt large.txt cut.txt missing.txt; do
        n=$((n + 1))
        status=0
        LC_ALL=$settings "$monit12" --check --json "$work/$data" > "$work/out$n.json" || status=$?
        [ "$status" -le 1 ] || fail "--check --json $data exited with $status"
        validate "$schemas/check.schema.json" "$work/out$n.json"
    done
done
grep -q '"E2": 1000' "$work/out2.json" || fail "the large amount did not reach the output"

# A batch of every kind of entry: written, with a large amount, stopped early, not a data file.
mkdir -p "$work/in/sub" "$work/in/FOLDER.TXT"
cp "$work/sample.txt" "$work/in/A.TXT"
cp "$work/large.txt" "$work/in/B.TXT"
cp "$work/cut.txt" "$work/in/sub/C.TXT"
status=0
LC_ALL=C "$monit12" --batch "$work/in" --out "$work/out" 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "the batch exited with $status"
n=$((n + 1))
validate "$schemas/summary.schema.json" "$work/out/summary.json"
echo "$n outputs follow their schemas"
