#!/bin/sh
# A full disk: on a small private tmpfs, filled to the last byte after a first good run, --pdf,
# --png and a batch's summary must each fail with the file's name and "No space left on device",
# keep the earlier files byte for byte and leave no temporary file. The tmpfs is mounted in a
# mount namespace of this test's own (as root, or in a user namespace), so nothing else sees it.
# Exits 77 (skipped) where no such namespace or mount is allowed, and says why.
# Usage: full_disk_test.sh PROGRAM SOURCE_DIR
set -eu
program=$1
source=$2

if [ "${MONIT12_PRIVATE_MOUNTS:-}" != yes ]; then
    for flags in "--mount" "--map-root-user --mount"; do
        # shellcheck disable=SC2086
        if unshare $flags true 2>/dev/null; then
            MONIT12_PRIVATE_MOUNTS=yes exec unshare $flags --propagation private sh "$0" "$@"
        fi
    done
    echo "SKIPPED: no private mount namespace can be made here (unshare --mount and" \
        "unshare --map-root-user --mount were both refused), so there is no tmpfs to fill"
    exit 77
fi

work=$(mktemp -d)
disk=$work/disk
mkdir "$disk" "$work/in"
mkdir -m 700 "$work/runtime"
cleanup() {
    umount "$disk" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if ! mount -t tmpfs -o size=1m tmpfs "$disk" 2>"$work/mount.err"; then
    echo "SKIPPED: mounting a tmpfs was refused: $(cat "$work/mount.err")"
    exit 77
fi

export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work
cp "$source/examples/KESTRAVO.TXT" "$work/KESTRAVO.TXT"
# Unreadable as a statement: the batch writes no PDF for it, only its row in the summary.
echo "not a data file" >"$work/in/B.TXT"

"$program" --pdf "$disk/out.pdf" --data "$work/KESTRAVO.TXT" || fail "the first --pdf failed"
"$program" --png "$disk/pages" --data "$work/KESTRAVO.TXT" || fail "the first --png failed"
"$program" --batch "$work/in" --out "$disk/batch" 2>/dev/null || [ $? -eq 1 ] || fail "the first batch failed"
[ -s "$disk/batch/summary.csv" ] || fail "the first batch wrote no summary"

snapshot() { (cd "$disk" && find . ! -name filler | sort && find . -type f ! -name filler | sort | xargs md5sum); }
snapshot >"$work/before"

# Fill what is left, to the last page.
dd if=/dev/zero of="$disk/filler" bs=4096 2>/dev/null && fail "the tmpfs never filled"
df_left=$(df --output=avail "$disk" | tail -n 1 | tr -d ' ')
[ "$df_left" -eq 0 ] || fail "the tmpfs still has $df_left KiB"

expect() { # STATUS MESSAGE COMMAND...
    status=$1 message=$2
    shift 2
    set +e
    "$@" 2>"$work/err"
    got=$?
    set -e
    [ "$got" -eq "$status" ] || fail "$* exited with $got, not $status: $(cat "$work/err")"
    grep -qxF "$message" "$work/err" || fail "$* did not say '$message' but: $(cat "$work/err")"
}
expect 1 "Impossibile scrivere $disk/out.pdf: No space left on device" \
    "$program" --pdf "$disk/out.pdf" --data "$work/KESTRAVO.TXT"
expect 1 "Impossibile scrivere $disk/pages/page-1.png: No space left on device" \
    "$program" --png "$disk/pages" --data "$work/KESTRAVO.TXT"
expect 2 "monit12: Impossibile scrivere $disk/batch/summary.csv: No space left on device" \
    "$program" --batch "$work/in" --out "$disk/batch"

snapshot >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "the earlier files changed, or temporary files were left"
echo "on a full tmpfs the earlier PDF, PNG sheets and summary stayed as they were"
