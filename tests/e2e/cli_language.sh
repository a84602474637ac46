#!/usr/bin/env bash
# --lang: the texts for people in English, the machine output the same in every language and
# locale, and any other value a usage error of both programs.
set -euo pipefail
cli="$1"; sim="$2"; data="$3"; work="$(mktemp -d)"
sim_options="--no-pace"
# shellcheck source=cli_common.sh
source "$(dirname "$0")/cli_common.sh"
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

echo '{"entries": [{"number": 1, "tx": "41 42 43"}]}' > one.json
echo '{"entries": [{"number": 1, "tx": "41 42", "links": {"rx1": 9}}]}' > two.json
"$cli" build one.json -o one.kpx
"$cli" build two.json -o two.kpx

# diff and check for people, in English, with --lang before or after the command.
set +e
out="$("$cli" diff --lang en one.kpx two.kpx)"; rc=$?
set -e
[ "$rc" -eq 1 ] || fail "diff --lang en exits $rc"
[ "$out" = $'entry 1: TX 41 42 43 → 41 42
entry 1: RX1 link — → 9' ] || fail "diff --lang en printed: $out"
set +e
out="$("$cli" --lang en check two.kpx)"; rc=$?
set -e
[ "$rc" -eq 0 ] || fail "check --lang en with a warning only exits $rc"
expected=$'Warning (warning, link-to-unused) entry 1 "OK": RX1 link 9 points to entry 9, which is not in use (link value N is entry N (record index N−1))\nErrors: 0, warnings: 1'
[ "$out" = "$expected" ] || fail "check --lang en printed: $out"
out="$("$cli" check --lang en one.kpx)" || fail "check of a clean file exits $?"
[ "$out" = "No problems found" ] || fail "clean check --lang en printed: $out"
# zh_TW is the designed text.
out="$("$cli" check --lang zh_TW one.kpx)" || fail "check --lang zh_TW exits $?"
[ "$out" = "沒有發現問題" ] || fail "check --lang zh_TW printed: $out"
# An unreadable file's reason, in English.
set +e
err="$("$cli" --lang en dump missing.kpx 2>&1 >/dev/null)"; rc=$?
set -e
[ "$rc" -eq 3 ] || fail "dump of a missing file exits $rc"
[ "$err" = "missing.kpx: cannot be read: No such file or directory" ] || fail "missing file said: $err"

# Machine output: byte for byte the same with and without --lang en, and whatever the locale says.
same() {  # name, then the command's arguments
  local name="$1"; shift
  set +e
  "$cli" "$@" > "$name.plain"
  "$cli" --lang en "$@" > "$name.en"
  LANG=fr_FR.UTF-8 LANGUAGE=fr LC_ALL=fr_FR.UTF-8 "$cli" "$@" > "$name.locale"
  LANG=fr_FR.UTF-8 LANGUAGE=en LC_ALL=C.UTF-8 "$cli" "$@" --lang en > "$name.both"
  set -e
  [ -s "$name.plain" ] || fail "$name printed nothing"
  for variant in en locale both; do
    cmp -s "$name.plain" "$name.$variant" || fail "$name differs with $variant"
  done
}
same dump dump "$data/door.kpx"
same diff-json diff --json one.kpx two.kpx
same check-json check --json two.kpx
same ports-json ports --json
grep -q '"label": "RX1 連結"' diff-json.en || fail "diff --json lost its designed label"
grep -q '"message": "按鍵 1「OK」: RX1 連結 9 指向按鍵 9' check-json.en || fail "check --json lost its designed message"

# The help read without --lang (as help2man reads it) does not follow the locale.
"$cli" --help > help.plain
LANG=zh_TW.UTF-8 LANGUAGE=en LC_ALL=C.UTF-8 "$cli" --help > help.locale
cmp -s help.plain help.locale || fail "--help follows the locale"
grep -q -- '--lang en|zh_TW' help.plain || fail "--help does not list --lang"

# A load on the simulator's pseudo-terminal: the outcome line in English, its keyword kept; the
# JSON outcome the same as without --lang (but for the seconds it took).
write_project p.kpx
start_sim
out="$("$cli" load --lang en -q p.kpx --port "$pty")" || fail "load --lang en exits $?: $out"
case "$out" in
  "Load complete (success), file fingerprint "[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]*) ;;
  *) fail "load --lang en printed: $out" ;;
esac
"$cli" load --json p.kpx --port "$pty" | sed 's/"seconds": [0-9.]*/"seconds": S/' > load.plain
"$cli" --lang en load --json p.kpx --port "$pty" | sed 's/"seconds": [0-9.]*/"seconds": S/' > load.en
grep -q '"outcome": "success"' load.plain || fail "load --json: $(cat load.plain)"
cmp -s load.plain load.en || fail "load --json differs with --lang en"

# One language per run: the record counter (on a terminal; `script` gives the load one) and the
# outcome in Chinese by default, in English with --lang en; the keyword in parentheses in both.
out="$(script -qec "'$cli' load p.kpx --port '$pty'" /dev/null | tr '\r' '\n')" || fail "load on a terminal exits $?: $out"
grep -qx '載入中... 第 1 / 64 筆記錄' <<<"$out" || fail "load's counter: $out"
grep -qx '載入中... 第 64 / 64 筆記錄' <<<"$out" || fail "load's counter: $out"
grep -q '^載入成功 (success), 檔案指紋 [0-9a-f]\{12\}' <<<"$out" || fail "load's outcome: $out"
! grep -q 'record\|Load' <<<"$out" || fail "load mixes languages: $out"
out="$(script -qec "'$cli' load --lang en p.kpx --port '$pty'" /dev/null | tr '\r' '\n')" || fail "load --lang en on a terminal exits $?: $out"
grep -qx 'Loading... record 1 of 64' <<<"$out" || fail "load --lang en's counter: $out"
grep -qx 'Loading... record 64 of 64' <<<"$out" || fail "load --lang en's counter: $out"
grep -q '^Load complete (success), file fingerprint [0-9a-f]\{12\}' <<<"$out" || fail "load --lang en's outcome: $out"
! grep -q '載入' <<<"$out" || fail "load --lang en mixes languages: $out"

# Ports that cannot be opened: the table's outcome reads as a sentence in either language.
set +e
out="$("$cli" load p.kpx --port "$work/none1" --port "$work/none2" 2>/dev/null)"; rc=$?
set -e
[ "$rc" -eq 4 ] || fail "load on missing ports exits $rc"
grep -q "^$work/none1  無法開啟連接埠：找不到裝置 (port-error)   0/64 " <<<"$out" || fail "missing port's row: $out"
set +e
out="$("$cli" load --lang en p.kpx --port "$work/none1" --port "$work/none2" 2>/dev/null)"; rc=$?
set -e
[ "$rc" -eq 4 ] || fail "load --lang en on missing ports exits $rc"
grep -q "^$work/none1  Cannot open the port: device not found (port-error)   0/64 " <<<"$out" || fail "missing port's row in English: $out"

# send: every line in the chosen language; the entry expects no reply (RX1 and RX2 empty), so the
# frame going out is the success, though the simulated keypad does not reply.
set +e
out="$("$cli" send p.kpx --entry 1 --port "$pty" --wait 200)"; rc=$?
set -e
[ "$rc" -eq 0 ] || fail "send exits $rc: $out"
expected="按鍵 1「OK」，連接埠 $pty，9600 8N1
第 1 次發送：計數 02，TX 41 42
  已送出，不需要回覆 (sent)
1 次發送已送出"
[ "$out" = "$expected" ] || fail "send printed: $out"
set +e
out="$("$cli" send --lang en p.kpx --entry 1 --port "$pty" --wait 200 --repeat 2)"; rc=$?
set -e
[ "$rc" -eq 0 ] || fail "send --lang en exits $rc: $out"
expected="entry 1 \"OK\" on port $pty at 9600 8N1
send 1: count 02, TX 41 42
  sent, no reply expected (sent)
send 2: count 02, TX 41 42
  sent, no reply expected (sent)
2 sends went out"
[ "$out" = "$expected" ] || fail "send --lang en printed: $out"

# answer: the opening and closing lines (after the time of day) in the chosen language.
answer_lines() {  # the expected opening and closing, then the options
  local opening="$1" closing="$2"; shift 2
  "$cli" answer p.kpx --port "$pty" "$@" > answer.out 2>&1 &
  local pid=$!
  for _ in $(seq 300); do grep -q 'Ctrl+C' answer.out && break; sleep 0.1; done
  kill -INT "$pid"
  set +e
  wait "$pid"; local rc=$?
  set -e
  [ "$rc" -eq 130 ] || fail "answer $* exits $rc: $(cat answer.out)"
  local shown
  shown="$(sed 's/^[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\.[0-9][0-9][0-9] //' answer.out)"
  [ "$shown" = "$opening"$'\n'"$closing" ] || fail "answer $* printed: $(cat answer.out)"
}
answer_lines "在 $pty 以 9600 8N1 應答；按 Ctrl+C 結束" "因 SIGINT 停止；$pty 已關閉並恢復原來的設定"
answer_lines "answering on $pty at 9600 8N1; Ctrl+C ends" "stopped by SIGINT; $pty closed and its settings restored" --lang en

# Any other language: the usage error's two lines, exit 2, for both programs.
for args in "--lang fr check one.kpx" "check --lang fr one.kpx" "sheet one.kpx -o x.pdf --lang fr"; do
  set +e
  # shellcheck disable=SC2086
  err="$("$cli" $args 2>&1 >/dev/null)"; rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "$args exits $rc"
  case "$err" in
    "r7b52k-cli"*": --lang must be en or zh_TW, not fr"$'\n'"Try 'r7b52k-cli"*"--help'.") ;;
    *) fail "$args said: $err" ;;
  esac
done
set +e
err="$("$sim" --lang fr 2>&1 >/dev/null)"; rc=$?
set -e
[ "$rc" -eq 2 ] || fail "r7b52k-sim --lang fr exits $rc"
[ "$err" = $'r7b52k-sim: --lang must be en or zh_TW, not fr\nTry \'r7b52k-sim --help\'.' ] || fail "r7b52k-sim said: $err"
"$sim" --lang en --help > /dev/null || fail "r7b52k-sim --lang en --help exits $?"
echo "cli_language: ok"
