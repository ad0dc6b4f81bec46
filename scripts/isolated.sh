#!/usr/bin/env bash
# Runs a command inside a private network namespace with only loopback up, so that nothing a
# test sends can leave the machine. Where the namespace cannot be made, it says so and runs the
# command as it is (the tests talk to loopback only anyway).
set -euo pipefail

if unshare -n true 2>/dev/null; then
  exec unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$@"
fi
echo "WARNING: cannot make a private network namespace; running on the host's loopback" >&2
exec "$@"
