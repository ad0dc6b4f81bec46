#!/usr/bin/env bash
# Runs a benchmark of this tree side by side with the same benchmark source built against another
# commit's library, the two taking turns, and prints the median time of each and their ratio.
#
#   bash bench/compare_with_commit.sh eb0e35a vx_files_bench 'BM_ReplaceFileBesideOthers/0$' [rounds]
#
# The other commit's library is built in a worktree under build-compare/ (removed afterwards). Where
# the benchmark includes a header that commit lacks, VX_COMPARE_SHIMS names one of that commit that
# stands in for it: VX_COMPARE_SHIMS="vx_replace_file.h=vx_files.h". The benchmark's folders are the
# temporary directory's: TMPDIR=/some/tmpfs measures a file system in memory.
set -euo pipefail
cd "$(dirname "$0")/.."

commit=$1
bench=$2
filter=$3
rounds=${4:-5}
here=$(pwd)
work="$here/build-compare/$(git rev-parse --short "$commit")"

[ -d build-release ] || cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build-release "bench/$bench" >/dev/null

if [ ! -f "$work/build/lib/libvx.a" ]; then
  rm -rf "$work"
  git worktree add --detach "$work/tree" "$commit" >/dev/null
  cmake -S "$work/tree" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  ninja -C "$work/build" vx >/dev/null
fi
mkdir -p "$work/shims"
for shim in ${VX_COMPARE_SHIMS:-}; do
  printf '#pragma once\n#include "%s"\n' "${shim#*=}" >"$work/shims/${shim%%=*}"
done
includes=(-I "$work/shims" -I "$here/tests/support" -I "$here/bench")
for dir in "$work"/tree/lib/*/; do includes+=(-I "$dir"); done
c++ -O2 -std=c++17 "${includes[@]}" "bench/$bench.cpp" "$work/build/lib/libvx.a" \
  -lbenchmark -lbenchmark_main -lpthread -lz -ldeflate -lexpat -lpcre2-8 -o "$work/$bench"

# The real time per iteration of one run, in the benchmark's own unit.
time_of() {
  "$1" --benchmark_filter="$filter" --benchmark_format=csv 2>/dev/null | awk -F, 'NR > 1 { print $3; exit }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/this.times"
: >"$work/other.times"
for ((i = 0; i < rounds; i++)); do
  time_of "$work/$bench" >>"$work/other.times"
  time_of "build-release/bench/$bench" >>"$work/this.times"
done
this=$(median <"$work/this.times")
other=$(median <"$work/other.times")
echo "$bench $filter, median of $rounds runs each, taking turns:"
echo "  this tree:  $this ($(tr '\n' ' ' <"$work/this.times"))"
echo "  $commit: $other ($(tr '\n' ' ' <"$work/other.times"))"
awk -v a="$this" -v b="$other" 'BEGIN { printf "  ratio: %.2fx\n", a / b }'
git worktree remove --force "$work/tree"
rm -rf "$work"
