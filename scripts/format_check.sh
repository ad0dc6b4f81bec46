#!/usr/bin/env bash
# Fails when a tracked C++ file has drifted from .clang-format; lists what would change.
# `clang-format -i` on the named files mends it.
set -euo pipefail
cd "$(dirname "$0")/.."

git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run --Werror
echo "format: every tracked .h and .cpp file matches .clang-format"
