#!/usr/bin/env bash
# Runs every fuzz_* program of a fuzz build for a while, two at a time.
#
#   tests/fuzz/run.sh BUILD_DIR [SECONDS]      (default 60 s per program)
#
# Builds nothing: configure and build first with
#   CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DVX_SANITIZE=ON -DVX_FUZZ=ON && ninja -C build-san
# Each program runs on a copy of its seeds, corpus/<name without fuzz_>/, plus <that name>.dict
# when there is one. Prints one line per program; exits non-zero when any found a crash, leak,
# timeout or failed check. The run's inputs, logs and crash files stay in the printed folder.
set -u

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [SECONDS]" >&2
  exit 2
fi
build=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
parallel=2

mapfile -t programs < <(find "$build" -type f -perm -u+x -name 'fuzz_*' ! -name '*.*' | sort)
if [ ${#programs[@]} -eq 0 ]; then
  echo "no fuzz_* programs under $build" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vx-fuzz.XXXXXX")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

run_one() {
  local program=$1 name short dir
  name=$(basename "$program")
  short=${name#fuzz_}
  dir=$work/$name
  mkdir -p "$dir/corpus" "$dir/crashes"
  if [ -d "$here/corpus/$short" ]; then cp -R "$here/corpus/$short/." "$dir/corpus/"; fi
  local dict=()
  if [ -f "$here/$short.dict" ]; then dict=("-dict=$here/$short.dict"); fi
  "$program" "$dir/corpus" "${dict[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$dir/crashes/" -print_final_stats=1 >"$dir/log" 2>&1
  echo $? >"$dir/status"
}

for program in "${programs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
  run_one "$program" &
done
wait

failed=0
for program in "${programs[@]}"; do
  name=$(basename "$program")
  dir=$work/$name
  status=$(cat "$dir/status" 2>/dev/null || echo 1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  inputs=$(find "$dir/corpus" -type f | wc -l)
  artifacts=$(find "$dir/crashes" -type f | head -3 | tr '\n' ' ')
  if [ "$status" -eq 0 ] && [ -z "$artifacts" ]; then
    printf '%-28s ok     %10s runs  %5s inputs  %ss\n' "$name" "${runs:-?}" "$inputs" "$seconds"
  else
    failed=1
    printf '%-28s FAILED exit %s  %s log: %s\n' "$name" "$status" "$artifacts" "$dir/log"
  fi
done
echo "inputs, logs and crash files: $work"
exit $failed
