#!/usr/bin/env bash
# The main job. For now: builds the library in release mode and runs its benchmarks
# (serialisation of large record lists, against memcpy of the same bytes).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=OFF
ninja -C build-release
for bench in build-release/bench/*_bench; do
  "$bench"
done
