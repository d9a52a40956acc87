#!/bin/sh
# Builds the Debian package as `make package` does and checks it as `make package` does (the
# changelog's entry, lintian with no error and no warning). The package is made in a scratch
# folder, so the build tree's own package is untouched.
# Usage: lintian_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log" >&2; echo "FAIL: cpack could not build the package" >&2; exit 1; }
exec "$source/scripts/check-package" "$(ls "$scratch"/monit12_*.deb)" "$source"
