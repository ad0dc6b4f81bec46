#!/usr/bin/env bash
# The main job: a submission through the plug-in against a local supervisor stand-in.
#
# Builds the plug-in (farmsend), the stand-in and the host that plays Layout; starts the stand-in
# on a loopback address; loads farmsend into the host with a sample scene, fills the panel and
# presses Submit; prints the panel's log line and the job the stand-in received.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=OFF -DVX_BENCH=OFF >/dev/null
ninja -C build-demo farmsend vx_stand_in lw_test_host >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/vx-demo.XXXXXX")
trap 'kill "$stand_in" 2>/dev/null || true; rm -rf "$work"' EXIT

address=127.0.0.9
port=50001
build-demo/tools/stand_in/vx_stand_in -address "$address" -port "$port" -reply ok-jobs -count 1 \
  >"$work/stand_in.txt" 2>&1 &
stand_in=$!
for _ in $(seq 50); do grep -q "listening" "$work/stand_in.txt" 2>/dev/null && break; sleep 0.1; done

# The client finds the supervisor through VX_SUPERVISOR; its files go to a folder of the demo's own.
export VX_SUPERVISOR=$address
export VX_COMMON_DATA_DIR=$work/common VX_SYSTEM_DIR=$work/etc TMPDIR=$work HOME=$work
mkdir -p "$VX_COMMON_DATA_DIR" "$VX_SYSTEM_DIR"

echo "== the artist presses Submit =="
build-demo/jobtypes/lightwave/lw_test_host build-demo/jobtypes/lightwave/farmsend.so \
  --scene scripts/demo/shot_010.lws --frames 1 48 1 \
  --set "Frames Per Segment=12" --press Submit

wait "$stand_in" || true
echo
echo "== what the supervisor stand-in received (the main fields; the whole record is in the log below) =="
grep -E '^(listening|request)|<(tag|user|domain|content_type|version|prototype|data|cpus|priority|name)>' \
  "$work/stand_in.txt" | sed -e 's/^\t*//' | head -40
cp "$work/stand_in.txt" build-demo/stand_in.log
echo "(whole record: build-demo/stand_in.log)"
