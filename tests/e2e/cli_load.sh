#!/usr/bin/env bash
# The command-line companion against the simulator program: a good load, a refused file, a dump.
set -euo pipefail
sim="$1"; cli="$2"; work="$(mktemp -d)"
trap 'kill "$simpid" 2>/dev/null || true; rm -rf "$work"' EXIT

# A project file built byte by byte: start-up table, entry 1 in use, the model tag.
python3 - "$work/p.kpx" <<'PY'
import struct, sys
table = bytearray()
for i in range(64):
    r = bytearray(214)
    r[2:109] = b'\xff' * 107
    table += r
table[0] = 1
table[114:117] = b'OK\x00'
table[8] = 2; table[9] = 0x41; table[10] = 0x42
block = struct.pack('<7i', 5, 0, 0, 1, 255, 255, 255)
open(sys.argv[1], 'wb').write(bytes(table) + block + struct.pack('<i', 0) + b'7B52')
PY

# Each "OK" well after the 30 ms pause that follows a record, also on a busy machine.
"$sim" --no-pace --answer-delay 100 --records "$work/records.bin" > "$work/sim.out" &
simpid=$!
for _ in $(seq 50); do grep -q '^PTY ' "$work/sim.out" 2>/dev/null && break; sleep 0.1; done
pty="$(sed -n 's/^PTY //p' "$work/sim.out")"
[ -n "$pty" ] || { echo "simulator printed no pseudo-terminal"; exit 1; }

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

"$cli" dump "$work/p.kpx" > "$work/dump.json"
python3 - "$work/dump.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding='utf-8'))
e = d['entries']
assert len(e) == 1 and e[0]['index'] == 0 and e[0]['name'] == 'OK', e
assert e[0]['tx'] == '41 42', e[0]['tx']
assert d['model_tag'] == '7B52' and d['transfer_settings']['baud_index'] == 5
PY
echo "cli load and dump: ok"
