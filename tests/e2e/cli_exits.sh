#!/usr/bin/env bash
# The command line's ways out with its standard output: a reader that goes away (`| head -c 0`)
# does not end a load, a full or broken standard output fails the command with code 11; one device
# named twice in a load is a usage error, however it is spelled.
set -euo pipefail
sim="$1"; cli="$2"; work="$(mktemp -d)"
sim_options="--no-pace"
# shellcheck source=cli_common.sh
source "$(dirname "$0")/cli_common.sh"
write_project "$work/p.kpx"
"$cli" dump "$work/p.kpx" > "$work/p.json"

# A reader that leaves before the outcome is printed: the load goes on to the end (the simulator
# writes its records file once record 63 arrived), then the lost output is reported with code 11.
# The outcome is the only line on standard output; the progress is for a terminal's standard error.
start_sim --records "$work/records.bin"
set +e
"$cli" load "$work/p.kpx" --port "$pty" 2> "$work/err" | head -c 0
code="${PIPESTATUS[0]}"
set -e
[ "$code" = 11 ] || { cat "$work/err"; echo "load | head -c 0 gave exit code $code, not 11"; exit 1; }
[ "$(stat -c %s "$work/records.bin" 2>/dev/null)" = 7040 ] || { echo "the keypad did not get all 64 records"; exit 1; }
grep -q "standard output could not be written" "$work/err" || { cat "$work/err"; echo "no word of the lost output"; exit 1; }
"$cli" load "$work/p.kpx" --port "$pty" > "$work/out" 2> "$work/err"
[ "$(cat "$work/out")" = "載入成功 (success), 檔案指紋 $(sha256sum "$work/p.kpx" | cut -c1-12)" ] ||
  { cat "$work/out"; echo "the load printed more or less than its outcome"; exit 1; }
[ ! -s "$work/err" ] || { cat "$work/err"; echo "progress on standard error that is no terminal"; exit 1; }

# Every command that writes to standard output, with a full disk behind it: code 11.
while IFS= read -r command; do
  set +e
  # shellcheck disable=SC2086
  eval "\"\$cli\" $command" > /dev/full 2> "$work/err"; code=$?
  set -e
  [ "$code" = 11 ] || { cat "$work/err"; echo "$command > /dev/full gave exit code $code, not 11"; exit 1; }
done <<'COMMANDS'
dump "$work/p.kpx"
build "$work/p.json" -o -
ports
ports --json
--help
--version
load --help
COMMANDS
# The same with nobody reading: no death by SIGPIPE.
set +e
"$cli" build "$work/p.json" -o - 2> "$work/err" | true; code="${PIPESTATUS[0]}"
set -e
[ "$code" = 11 ] || { echo "build -o - into a closed pipe gave $code, not 11"; exit 1; }
# Written whole, the bytes are the project's.
"$cli" build "$work/p.json" -o - > "$work/built.kpx"
cmp -s "$work/built.kpx" "$work/p.kpx" || { echo "build -o - wrote other bytes"; exit 1; }
"$cli" --help | grep -q "^  11   standard output could not be written" || { echo "--help does not list code 11"; exit 1; }
"$cli" --help | grep -q "^  130  load, send, answer, monitor: stopped by Ctrl+C (SIGINT); 143 by SIGTERM" || { echo "--help does not list 130"; exit 1; }

# One device twice: a path and a link to it, a COM name and its path, the same path twice.
start_sim; a="$pty"
ln -s "$a" "$work/usb-Test_Adapter_0001-if00-port0"
expect_usage() {
  local first="$1" second="$2"; shift 2
  set +e
  env "$@" "$cli" load "$work/p.kpx" --port "$first" --port "$second" > "$work/out" 2> "$work/err"; local code=$?
  set -e
  [ "$code" = 2 ] || { cat "$work/out" "$work/err"; echo "--port $first --port $second gave $code, not 2"; exit 1; }
  grep -qF -- "--port $first and --port $second are the same device" "$work/err" ||
    { cat "$work/err"; echo "both spellings of $first not named"; exit 1; }
  [ ! -s "$work/out" ] || { cat "$work/out"; echo "a load started on $first"; exit 1; }
}
expect_usage "$a" "$work/usb-Test_Adapter_0001-if00-port0"
expect_usage COM1 "$a" KPX_COM1="$a"
expect_usage "$a" "$a"
# Two devices are two loads.
start_sim; b="$pty"
"$cli" load "$work/p.kpx" --port "$a" --port "$b" > "$work/out" 2>&1 || { cat "$work/out"; echo "two keypads failed"; exit 1; }
echo "cli exits: ok"
