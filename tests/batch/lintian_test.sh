#!/bin/sh
# Builds the Debian package as `make package` does and checks it with lintian: no error and no
# warning. The package is made in a scratch folder, so the build tree's own package is untouched.
# Usage: lintian_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps installs it)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
deb=$(ls "$scratch"/monit12_*.deb)

# The changelog's latest entry is this version, by the maintainer the package names.
version=$(dpkg-deb -f "$deb" Version)
maintainer=$(dpkg-deb -f "$deb" Maintainer)
head -n 1 "$source/packaging/changelog" | grep -qF "monit12 ($version)" \
    || fail "the changelog's latest entry is not version $version"
grep -m 1 '^ -- ' "$source/packaging/changelog" | grep -qF -- " -- $maintainer  " \
    || fail "the changelog's latest entry is not signed by $maintainer"

# Lintian warns against running as root; CI runs as root, and the package is only read.
status=0
lintian --fail-on error,warning --display-level ">=warning" "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges is not recommended!$' "$scratch/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings on $(basename "$deb")"
echo "lintian: $(basename "$deb") has no error and no warning"
