#!/usr/bin/env bash
# Several keypads at once through the command line: three good simulated keypads, one mute and
# one that refuses a record, each on its own pseudo-terminal, named in the three ways --port takes.
set -euo pipefail
sim="$1"; cli="$2"; work="$(mktemp -d)"
# shellcheck source=cli_common.sh
source "$(dirname "$0")/cli_common.sh"
write_project "$work/p.kpx"

start_sim --records "$work/good1.bin"; good1="$pty"
start_sim --fault no-answer; mute="$pty"
start_sim --records "$work/good2.bin"; good2="$pty"
start_sim --fault refuse=5:2; refusing="$pty"
start_sim --records "$work/good3.bin"; good3="$pty"
# The second good keypad by COM name, the third through a link as a by-id name would be.
ln -s "$good3" "$work/usb-Test_Adapter_0001-if00-port0"

set +e
KPX_COM2="$good2" "$cli" load "$work/p.kpx" --port "$good1" --port "$mute" --port COM2 --port "$refusing" \
  --port "$work/usb-Test_Adapter_0001-if00-port0" > "$work/out" 2>&1
code=$?
set -e
cat "$work/out"
# The first failing port in the order given decides: the mute keypad's no-answer.
[ "$code" = 5 ] || { echo "exit code $code, not 5"; exit 1; }
for f in good1 good2 good3; do
  [ "$(stat -c %s "$work/$f.bin" 2>/dev/null)" = 7040 ] || { echo "$f did not take all 64 records"; exit 1; }
done
grep -q "^\[$good1\] 載入成功" "$work/out" || { echo "no success line for $good1"; exit 1; }
grep -q "^\[COM2\] 載入成功" "$work/out" || { echo "no success line for COM2"; exit 1; }
grep -q "^\[$mute\] 介面設備無回應" "$work/out" || { echo "no no-answer line for the mute keypad"; exit 1; }
grep -q "^\[$refusing\] 載入失敗!!" "$work/out" || { echo "no refusal line"; exit 1; }
# The summary: one row per port with its outcome, records and code.
grep -Eq "^COM2 +載入成功 \(success\) +64/64 .* 0$" "$work/out" || { echo "summary row for COM2 missing"; exit 1; }
grep -Eq "^$mute +介面設備無回應 \(no-answer\) +0/64 .* 5$" "$work/out" || { echo "summary row for the mute keypad missing"; exit 1; }
grep -Eq "^$refusing +載入失敗!! \(refused\) +5/64 .* 7$" "$work/out" || { echo "summary row for the refusing keypad missing"; exit 1; }
# A success names the project file's fingerprint: the start of its SHA-256.
fingerprint="$(sha256sum "$work/p.kpx" | cut -c1-12)"
grep -q "^\[COM2\] 載入成功 (success), 檔案指紋 $fingerprint$" "$work/out" || { echo "no fingerprint $fingerprint"; exit 1; }

# All good: exit code 0. A missing port among good ones: its port error, with the reason.
start_sim; a="$pty"; start_sim; b="$pty"
"$cli" load "$work/p.kpx" --port "$a" --port "$b" > "$work/out" 2>&1 || { cat "$work/out"; echo "two good keypads failed"; exit 1; }
start_sim; a="$pty"
set +e
"$cli" load "$work/p.kpx" --port "$a" --port "$work/ttyUSB9" > "$work/out" 2>&1; code=$?
set -e
[ "$code" = 4 ] || { cat "$work/out"; echo "missing port gave $code, not 4"; exit 1; }
grep -q "原因：找不到裝置 $work/ttyUSB9" "$work/out" || { cat "$work/out"; echo "no reason for the missing port"; exit 1; }
grep -q "^\[$a\] 載入成功" "$work/out" || { echo "the good keypad beside a missing port was not loaded"; exit 1; }

# A regular file is no serial device.
set +e
"$cli" load "$work/p.kpx" --port "$work/p.kpx" > "$work/out" 2>&1; code=$?
set -e
[ "$code" = 4 ] && grep -q "不是序列埠裝置" "$work/out" || { cat "$work/out"; echo "regular file not refused as no tty"; exit 1; }

# ports lists (maybe nothing on this machine) and its JSON parses.
"$cli" ports > /dev/null
"$cli" ports --json | python3 -c 'import json,sys; assert isinstance(json.load(sys.stdin), list)'
set +e
"$cli" ports --xml > /dev/null 2>&1; code=$?
set -e
[ "$code" = 2 ] || { echo "ports --xml gave $code"; exit 1; }
echo "cli multi-port load: ok"
