#!/usr/bin/env bash
# Builds the library and runs every test: the fuzz targets for a bounded time (VX_FUZZ_SECONDS,
# default 20 each), then the test suite of the normal build and of the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer), each inside a private network namespace.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
ninja -C build
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON
ninja -C build-asan
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_FUZZ=ON
ninja -C build-fuzz

bash scripts/isolated.sh bash tests/fuzz/run.sh build-fuzz "${VX_FUZZ_SECONDS:-20}"

echo "== sanitizer build =="
bash scripts/isolated.sh ctest --test-dir build-asan --output-on-failure -j "$jobs"
echo "== normal build =="
bash scripts/isolated.sh ctest --test-dir build --output-on-failure -j "$jobs"
