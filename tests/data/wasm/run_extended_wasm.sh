#!/bin/sh
# Builds the extended type and a small driver natively and to WebAssembly (Debian's emscripten)
# and checks that both print the same bits and digits. Not part of the default test suite.
# Needs: g++, em++ and node (apt-get install emscripten node-acorn).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out=${1:-$(mktemp -d)}
mkdir -p "$out"
sources="$here/extended_driver.cpp
$root/data/extended.cpp
$root/data/binary_rounding.cpp
$root/data/big_unsigned.cpp
$root/data/decimal_to_binary.cpp
$root/data/scientific_digits.cpp
$root/data/cents_rounding.cpp
$root/data/number_format.cpp
$root/data/figures.cpp"

# shellcheck disable=SC2086
g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -I"$root" $sources -o "$out/driver_native"
# Debian's emscripten runs its optimiser with node modules from Debian's own folder.
# shellcheck disable=SC2086
NODE_PATH=${NODE_PATH:-/usr/share/nodejs} em++ -std=c++20 -O2 -Wall -Wextra -Werror -I"$root" \
    -sWASM_ASYNC_COMPILATION=0 $sources -o "$out/driver.js"

"$out/driver_native" > "$out/native.txt"
node "$out/driver.js" > "$out/wasm.txt"
if diff -u "$out/native.txt" "$out/wasm.txt"; then
    echo "native and WebAssembly agree on $(wc -l < "$out/native.txt") lines"
else
    echo "native and WebAssembly differ" >&2
    exit 1
fi
