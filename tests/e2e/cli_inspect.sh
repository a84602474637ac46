#!/usr/bin/env bash
# diff and check as a user meets them: two projects written by hand as one-line JSON, one with an
# edited TX string and a link to an entry not in use; and diff as git's external diff driver.
set -euo pipefail
cli="$1"; work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

echo '{"entries": [{"number": 1, "tx": "41 42 43"}]}' > one.json
echo '{"entries": [{"number": 1, "tx": "41 42", "links": {"rx1": 9}}]}' > two.json
"$cli" build one.json -o one.kpx
"$cli" build two.json -o two.kpx

# A project as the window stores it has nothing to report.
out="$("$cli" check one.kpx)" || fail "check of a freshly stored entry exits $?: $out"

# Equal files: nothing printed, exit 0.
out="$("$cli" diff one.kpx one.kpx)" || fail "diff of equal files exits $?"
[ -z "$out" ] || fail "diff of equal files printed: $out"

# The edited entry, field by field, exit 1 as diff(1).
set +e
out="$("$cli" diff one.kpx two.kpx)"; rc=$?
set -e
[ "$rc" -eq 1 ] || fail "diff of different files exits $rc"
expected=$'按鍵 1: TX 41 42 43 → 41 42\n按鍵 1: RX1 連結 — → 9'
[ "$out" = "$expected" ] || fail "diff printed: $out"
set +e
json="$("$cli" diff --json one.kpx two.kpx)"; rc=$?
set -e
[ "$rc" -eq 1 ] || fail "diff --json exits $rc"
/usr/bin/python3 - "$json" <<'PY'
import json, sys
d = json.loads(sys.argv[1])
assert list(d)[:2] == ['format', 'format_version'] and (d['format'], d['format_version']) == ('r7b52k-diff', 1), d
assert d['equal'] is False, d
changes = [(c['entry'], c['field'], c['before'], c['after']) for c in d['changes']]
assert changes == [(1, 'tx', '41 42 43', '41 42'), (1, 'rx1_link', '—', '9')], changes
PY

# The link to entry 9, which is not in use, is a warning naming the entry, the field and the
# numbering; a warning alone exits 0, with --strict 1.
set +e
out="$("$cli" check two.kpx)"; rc=$?
json="$("$cli" check --json two.kpx)"; rc_json=$?
"$cli" check --strict two.kpx > /dev/null; rc_strict=$?
"$cli" check --json --strict two.kpx > /dev/null; rc_strict_json=$?
set -e
[ "$rc" -eq 0 ] || fail "check with a warning only exits $rc"
[ "$rc_json" -eq 0 ] || fail "check --json with a warning only exits $rc_json"
[ "$rc_strict" -eq 1 ] || fail "check --strict with a warning exits $rc_strict"
[ "$rc_strict_json" -eq 1 ] || fail "check --json --strict with a warning exits $rc_strict_json"
# The manual's example goes on after a project with warnings only.
"$cli" check two.kpx > /dev/null && went_on=yes
[ "${went_on:-}" = yes ] || fail "check two.kpx && ... did not go on"
grep -qF '警告 (warning, link-to-unused) 按鍵 1「OK」: RX1 連結 9 指向按鍵 9，該按鍵未使用 (連結值 N 指第 N 號按鍵 (記錄索引 N−1))' <<<"$out" ||
  fail "check printed: $out"
/usr/bin/python3 - "$json" <<'PY'
import json, sys
d = json.loads(sys.argv[1])
assert (d['format'], d['format_version']) == ('r7b52k-check', 1), d
assert list(d)[:2] == ['format', 'format_version'], list(d)
assert (d['errors'], d['warnings']) == (0, 1), d
f = d['findings'][0]
assert (f['severity'], f['entry'], f['field'], f['rule']) == ('warning', 1, 'rx1_link', 'link-to-unused'), f
PY

# An entry in use that sends nothing is a warning; a device ID beyond the list is said in decimal,
# in check and in diff alike.
echo '{"entries": [{"number": 1, "tx": "41 42 43"}, {"number": 2, "tx": ""}]}' > empty.json
"$cli" build empty.json -o empty.kpx
/usr/bin/python3 - <<'PY'
b = bytearray(open('empty.kpx', 'rb').read())
b[214 * 63 + 94] = 40  # the device ID
open('id40.kpx', 'wb').write(b)
PY
set +e
out="$("$cli" check id40.kpx)"; rc=$?
json="$("$cli" check --json id40.kpx)"
set -e
[ "$rc" -eq 1 ] || fail "check with an error exits $rc"
expected_check=$'警告 (warning, tx-empty) 按鍵 2「OK」: 使用中，但 TX 是空的，按下時不送出任何位元組\n錯誤 (error, value-unknown) 裝置設定: ID 的值 40 不在清單中 (0–31、無)\n1 個錯誤，1 個警告'
[ "$out" = "$expected_check" ] || fail "check printed: $out"
/usr/bin/python3 - "$json" <<'PY'
import json, sys
d = json.loads(sys.argv[1])
assert (d['errors'], d['warnings']) == (1, 1), d
found = [(f['severity'], f['entry'], f['field'], f['rule']) for f in d['findings']]
assert found == [('warning', 2, 'tx', 'tx-empty'), ('error', None, 'id', 'value-unknown')], found
PY
set +e
out="$("$cli" diff empty.kpx id40.kpx)"; rc=$?
set -e
[ "$rc" -eq 1 ] || fail "diff of the device ID exits $rc"
[ "$out" = '裝置設定: ID 無 → (不在清單中: 40)' ] || fail "diff printed: $out"

# git with diff as its external diff driver for *.kpx, as the README sets it up.
export GIT_CONFIG_NOSYSTEM=1 HOME="$work"
git init -q repo && cd repo
git config user.email t@example.invalid && git config user.name t
echo '*.kpx diff=kpx' > .gitattributes
cp ../one.kpx door.kpx && git add . && git commit -qm one
cp ../two.kpx door.kpx
git config diff.kpx.command "f() { echo \"diff \$1\"; case \"\$2\$5\" in */dev/null*) exit 0;; esac;
  '$cli' diff \"\$2\" \"\$5\"; [ \$? -le 1 ]; }; f"
out="$(git diff)"
[ "$out" = $'diff door.kpx\n'"$expected" ] || fail "git diff printed: $out"
# And dump as textconv: the JSON lines that changed.
git config --unset diff.kpx.command
git config diff.kpx.textconv "'$cli' dump"
git diff | grep -qF '+     "tx": "41 42",' || fail "textconv diff: $(git diff)"
echo ok
