#!/usr/bin/env bash
# Checks the format, builds the library and runs every test: the fuzz targets for a bounded time (VX_FUZZ_SECONDS,
# default 20 each), then the test suite of the sanitizer build (AddressSanitizer +
# UndefinedBehaviorSanitizer) and of the normal build, each inside a private network namespace.
# One clang build serves both the sanitizer test run and the fuzz targets; it keeps line tables only,
# all a sanitizer report needs, which builds it a sixth quicker than full debug information.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
bash scripts/format_check.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
ninja -C build
CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" -DVX_SANITIZE=ON -DVX_FUZZ=ON
ninja -C build-san

bash scripts/isolated.sh bash tests/fuzz/run.sh build-san "${VX_FUZZ_SECONDS:-20}"

echo "== sanitizer build =="
bash scripts/isolated.sh ctest --test-dir build-san --output-on-failure -j "$jobs"
echo "== normal build =="
bash scripts/isolated.sh ctest --test-dir build --output-on-failure -j "$jobs"
