#!/usr/bin/env bash
# The command-line companion against the simulator program: a good load, each failing outcome with
# its exit code, rejected files, usage errors, a dump.
set -euo pipefail
sim="$1"; cli="$2"; work="$(mktemp -d)"
sim_options="--no-pace"
# shellcheck source=cli_common.sh
source "$(dirname "$0")/cli_common.sh"

# Runs the command line and checks its exit code.
expect_exit() {
  local want="$1"; shift
  set +e
  "$cli" "$@" > "$work/cli.out" 2>&1; local code=$?
  set -e
  [ "$code" = "$want" ] || { echo "$* gave exit code $code, not $want"; cat "$work/cli.out"; exit 1; }
}

write_project "$work/p.kpx"

# The simulator's own timing: each "OK" starts 100 ms after its record.
start_sim --records "$work/records.bin"

"$cli" load "$work/p.kpx" --port "$pty"
[ "$(stat -c %s "$work/records.bin")" = 7040 ] || { echo "records file missing"; exit 1; }
python3 - "$work/records.bin" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
rec0 = data[0:110]
assert rec0[0] == 0 and rec0[6] == 2 and rec0[7] == 0x41 and rec0[8] == 0x42, rec0[:10].hex()
rec1 = data[110:220]
assert rec1[0] == 1 and set(rec1[1:106]) == {0xff}, rec1[:10].hex()
PY

set +e
"$cli" load "$work/missing.kpx" --port "$pty"; code=$?
set -e
[ "$code" = 3 ] || { echo "missing file gave exit code $code"; exit 1; }
set +e
"$cli" load "$work/p.kpx" --port "$work/no-such-tty"; code=$?
set -e
[ "$code" = 4 ] || { echo "missing port gave exit code $code"; exit 1; }

# Each failing outcome of a load, with its exit code.
start_sim --fault no-answer
expect_exit 5 load "$work/p.kpx" --port "$pty"
grep -q '介面設備無回應' "$work/cli.out" || { echo "no-answer text missing"; exit 1; }
start_sim --fault wrong-identity
expect_exit 6 load "$work/p.kpx" --port "$pty"
grep -q '版本錯誤!!' "$work/cli.out" || { echo "wrong-identity text missing"; exit 1; }
start_sim --fault refuse=5:2
expect_exit 7 load "$work/p.kpx" --port "$pty"
grep -q '載入失敗!!' "$work/cli.out" || { echo "refusal text missing"; exit 1; }

# Rejected files: another model's tag, a file cut short before its tag.
python3 - "$work/p.kpx" "$work/other.kpx" "$work/short.kpx" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
open(sys.argv[2], 'wb').write(data[:-4] + b'7B40')
open(sys.argv[3], 'wb').write(data[:13731])
PY
expect_exit 3 load "$work/other.kpx" --port "$pty"
grep -q '版本錯誤，請檢查檔案版本。' "$work/cli.out" || { echo "rejection text missing"; exit 1; }
expect_exit 3 load "$work/short.kpx" --port "$pty"
expect_exit 3 dump "$work/other.kpx"

# Usage errors.
expect_exit 2
expect_exit 2 load "$work/p.kpx"
expect_exit 2 load "$work/p.kpx" --port
expect_exit 2 frobnicate "$work/p.kpx"

"$cli" dump "$work/p.kpx" > "$work/dump.json"
python3 - "$work/dump.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding='utf-8'))
e = d['entries']
assert len(e) == 1 and e[0]['number'] == 1 and e[0]['name'] == 'OK', e
assert e[0]['tx'] == '41 42', e[0]['tx']
assert d['model_tag'] == '7B52' and d['transfer_settings']['baud'] == 9600
PY
echo "cli load and dump: ok"
