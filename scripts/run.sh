#!/usr/bin/env bash
# Sets up, builds and starts the editor. Without a device named for COM1 (KPX_COM1), a simulated
# keypad stands in on a pseudo-terminal for as long as the editor runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKPX_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build" -j2 --target r7b52k-editor r7b52k-sim r7b52k-cli

if [ -n "${KPX_COM1:-}" ]; then
  exec "$root/build/r7b52k-editor" "$@"
fi

# The simulator creates the pseudo-terminal and prints "PTY <path>"; it answers at 19200 baud pace.
# Each "OK" comes 100 ms after a record, well after the editor's 30 ms pause even on a busy machine.
simout="$(mktemp)"
"$root/build/r7b52k-sim" --answer-delay 100 >"$simout" &
simpid=$!
stop_simulator() {
  kill "$simpid" 2>/dev/null || true
  wait "$simpid" 2>/dev/null || true
  rm -f "$simout"
}
trap stop_simulator EXIT
pty=""
for _ in $(seq 50); do
  pty="$(sed -n 's/^PTY //p' "$simout")"
  [ -n "$pty" ] && break
  kill -0 "$simpid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$pty" ]; then
  echo "run.sh: the simulated keypad did not start" >&2
  exit 1
fi
echo "COM1 is the simulated keypad on $pty"
export KPX_COM1="$pty"
"$root/build/r7b52k-editor" "$@"
