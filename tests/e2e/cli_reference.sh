#!/usr/bin/env bash
# The reference project tests/data/reference.kpx through dump and sheet: each field of the JSON, and
# each value of the sheet in its entry's row and its own column (word positions from pdftotext),
# against the values written out here from the file's layout.
set -euo pipefail
cli="$1"; source_dir="$2"; work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
reference="$source_dir/tests/data/reference.kpx"

"$cli" dump "$reference" > "$work/reference.json"
python3 - "$work/reference.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding='utf-8'))
failures = []
def check(path, actual, expected):
    if actual != expected:
        failures.append(f'{path}: {actual!r}, expected {expected!r}')

check('format', (d.get('format'), d.get('format_version')), ('r7b52k-project', 3))
entries = {e['number'] - 1: e for e in d['entries']}
check('entries in use', sorted(entries), [0, 2, 5, 40, 62])
# index: name, tx, rx1, rx2, send mode (value, text), serial format, relay (value, text), option,
# read value, links (rx1, rx2, schedule, delay), schedule time, delay time
expected = {
    0: ('大門開啟', '50 57 52 4F 4E', '4F 4B', '4E 47', (12, '55ms連續碼'),
        {'baud': 19200, 'parity': 'odd', 'data_bits': 8, 'stop_bits': 1},
        (5, '一 ON 二 OFF'), 1, None, (3, 4, 6, 7), 15, 25),
    2: ('投影機電源', '4C 47 54', '41 43 4B', '42 55 53 59', (36, '175ms連續碼'),
        {'baud': 2400, 'parity': 'even', 'data_bits': 8, 'stop_bits': 2},
        (8, '連動式 OFF'), 2, None, (8, 9, 11, 12), 30, 40),
    5: ('窗簾下降', '43 55 52 54 3D 31', '55 50', '44 4E', (0, 'DBCLICK'),
        {'baud': 38400, 'parity': 'none', 'data_bits': 7, 'stop_bits': 1},
        (7, '連動式 ON'), 3, None, (13, 14, 16, 17), 45, 50),
    # Entry 41's RX2 count cell is empty (FF): no rx2 is shown.
    40: ('音量增加', '56 4F 4C 3F', '56 3D 37 46', None, (201, '1000ms連續碼'),
         {'baud': 7200, 'parity': 'even', 'data_bits': 7, 'stop_bits': 2},
         (6, '一 OFF 二 ON'), 4, 16, (18, None, 21, 22), 60, 70),
    62: ('ALL OFF 全關', '41 4C 4C 20 4F 46 46 20 23 30 31 0D', '44 4F 4E 45 0D', '45 52 52', (17, '80ms連續碼'),
         {'baud': 14400, 'parity': 'odd', 'data_bits': 7, 'stop_bits': 1},
         (2, '一 OFF'), 5, 9, (23, 24, 26, 27), 80, 90),
}
# The cells that hold more than the shown fields: second TX strings and the cells beyond the
# designed area, as "cell: byte"; "--" where a readable field gives the cell.
cells = {
    0: {0: '--', 5: '--', 6: 'FF', 16: '04', 17: '50', 20: '3F', 21: 'FF', 48: '--', 65: '--', 66: '--', 84: '--', 94: '--'},
    2: {31: 'FF', 32: '03', 35: '3F', 36: 'FF'},
    40: {66: 'FF', 67: 'FF', 83: '--'},
    62: {12: '--', 13: 'FF', 46: '5A', 47: '5B', 64: '64', 82: '65', 86: '66', 88: '67', 93: '6C', 95: '6D', 99: '71'},
}
for index, (name, tx, rx1, rx2, send_mode, serial_format, relay, option, read_value, links,
            schedule_time, delay_time) in expected.items():
    e = entries.get(index, {})
    p = f'entries[index {index}]'
    check(p + '.number', e.get('number'), index + 1)
    check(p + '.name', e.get('name'), name)
    check(p + '.tx', e.get('tx'), tx)
    check(p + '.rx1', e.get('rx1'), rx1)
    check(p + '.rx2', e.get('rx2'), rx2)
    check(p + '.send_mode', (e.get('send_mode'), e.get('send_mode_text')), send_mode)
    check(p + '.serial_format', e.get('serial_format'), serial_format)
    check(p + '.relay', (e.get('relay'), e.get('relay_text')), relay)
    check(p + '.option', e.get('option'), option)
    check(p + '.read_value', e.get('read_value'), read_value)
    check(p + '.links', e.get('links'), dict(zip(('rx1', 'rx2', 'schedule', 'delay'), links)))
    check(p + '.schedule_time', e.get('schedule_time'), schedule_time)
    check(p + '.delay_time', e.get('delay_time'), delay_time)
    # The values 33, 44, 55 in bytes 1, 108..110, 112, 113 and the index in byte 2 are what the
    # store writes, so no byte is listed apart.
    check(p + '.other_bytes', e.get('other_bytes'), None)
    check(p + '.cells rows', [len(row.split(' ')) for row in e.get('cells', [])], [16] * 6 + [4])
    shown = ' '.join(e.get('cells', [])).split(' ')
    check(p + '.cells count', len(shown), 100)
    for k, byte in cells.get(index, {}).items():
        check(f'{p}.cells[{k}]', shown[k] if k < len(shown) else None, byte)

def expand(text):
    out = []
    for token in text.split(' '):
        byte, _, times = token.partition('*')
        out += [byte] * int(times or 1)
    return ' '.join(out)
unused = {r['number'] - 1: ' '.join(r['bytes']) for r in d['unused_records']}
for r in d['unused_records']:
    check(f"unused record {r['number'] - 1} rows", [len(row.split(' ')) for row in r['bytes']], [16] * 13 + [6])
check('unused record 1', unused.get(1), expand('00 21 01 58 00 01 00 FF 03 4C 47 54 FF*44 01 21 FF*50 21 2C 37 FF 2C 37 4F 4B 00*98'))
check('unused record 3', unused.get(3), expand('00 00 FF*107 00*105'))
check('unused record 4', unused.get(4), expand('00*5 01 00*208'))
# Every record not in use differs from what the stores give (the values in bytes 1, 108..110, 112, 113).
check('unused records', sorted(unused), [i for i in range(63) if i not in expected])

s = d['device_settings']
check('device_settings.in_use', s['in_use'], True)
check('device_settings.device_block', s['device_block'],
      ['3F 58 02 01 07 FF 0A 4B 53 56 20 52 2D 37 42 35', '32 1E 4B 53 56 21'])
check('device_settings.identity', s['identity'], 'KSV R-7B52')
# The key areas 4D BF BF EE, 4D 76 BF 9F, 4D 26 BF 5A and FF for the rest are the 3-key layout's.
check('device_settings.layout', (s.get('layout'), s.get('key_areas')), (3, None))
# Loop masks 0004, 0200 and 1000 are the device's loops 3, 7 and 10; FFFF is none.
check('device_settings.led_units', s['led_units'],
      [{'model': 'QL-A410T', 'id': 3, 'loops': [3]}, {'model': 'NV-7142', 'id': 17, 'loops': [7]},
       {'model': 'MV-3307', 'id': 31, 'loops': [10]}, {'model': None, 'id': None, 'loops': None}])
for key, value in (('id', 12), ('lock', 1), ('led_function', 0), ('led_display', 1), ('joint_setting', 2),
                   ('model_name', '7B52K')):
    check('device_settings.' + key, s[key], value)
# Bytes 108..110 of the settings record hold FF where the store would write the values 33, 44, 55.
check('device_settings.other_bytes', s.get('other_bytes'), {'108': 'FF FF FF'})
check('transfer_settings', d['transfer_settings'], {'baud': 4800, 'parity': 'even', 'data_bits': 7, 'stop_bits': 2})
check('values', d['values'], {'on1': 33, 'off': 44, 'on2': 55})
check('advanced_flag', d['advanced_flag'], 0)
check('model_tag', d['model_tag'], '7B52')
if failures:
    print('dump of the reference project:\n  ' + '\n  '.join(failures))
    sys.exit(1)
PY

"$cli" sheet "$reference" -o "$work/reference.pdf" 2>/dev/null
pdftotext -tsv "$work/reference.pdf" "$work/reference.tsv"
python3 - "$work/reference.tsv" <<'PY'
import csv, re, sys
words = []  # (page, top, left, text)
with open(sys.argv[1], encoding='utf-8') as f:
    for row in csv.DictReader(f, delimiter='\t', quoting=csv.QUOTE_NONE):
        if row['level'] == '5' and row['text'].strip():
            words.append((int(row['page_num']), float(row['top']), float(row['left']), row['text']))
failures = []
def squeeze(text):
    return re.sub(r'\s+', '', text)

# The settings: each label's line holds its value, in the value column (right of the labels).
lines = {}
for page, top, left, text in words:
    lines.setdefault((page, round(top)), []).append((left, text))
label_column_end = None
settings = {
    '型號': 'KSV R-7B52K (7B52K)', '設備識別': 'KSV R-7B52', 'ID': '12', '按鍵鎖': '啟動', 'DI 模式': '開關式',
    'LED 功能': '關閉', 'LED 顯示': '反向燈', 'LED 單元 1': 'QL-A410T, ID 3, 迴路 3',
    'LED 單元 2': 'NV-7142, ID 17, 迴路 7', 'LED 單元 3': 'MV-3307, ID 31, 迴路 10', 'LED 單元 4': '—',
    '傳輸設定': '鮑率 4800, 同位元 偶數 (Even), 資料位元 7 bits, 停止位元 2 bits', '1 ON / OFF / 2 ON': '33 / 44 / 55',
    '進階檔': '否',
}
value_left = None
for key, ws in sorted(lines.items()):
    ws.sort()
    if ws[0][1] == '設備識別':
        value_left = ws[1][0]  # where the values start
if value_left is None:
    failures.append('no settings table')
else:
    found = {}
    for key, ws in sorted(lines.items()):
        ws.sort()
        label = ' '.join(t for l, t in ws if l < value_left - 1)
        value = ' '.join(t for l, t in ws if value_left - 1 <= l < value_left + 300)
        if label in settings and label not in found:
            found[label] = value
    for label, value in settings.items():
        if squeeze(found.get(label, '')) != squeeze(value):
            failures.append(f'setting {label}: {found.get(label)!r}, expected {value!r}')
if not any('按鍵配置（3' in t for _, _, _, t in words):
    failures.append('the keypad drawing is not announced with its 3 keys')

# Every page's header: the file, the first 12 hex digits of its SHA-256 (sha256sum), the program's
# version and the printing date.
pages = sorted({page for page, _, _, _ in words})
for page in pages:
    text = ' '.join(t for p, _, _, t in sorted(words) if p == page)
    for want in ('檔案：reference.kpx', 'SHA-256：cd752fc55921', '程式版本：'):
        if want not in text:
            failures.append(f'page {page} header lacks {want!r}')
    if not re.search(r'列印日期：\d{4}-\d\d-\d\d \d\d:\d\d', text):
        failures.append(f'page {page} header lacks the printing date')

# After the table: the legend with the link numbering, then the sign-off lines, in this order.
flow = ' '.join(t for _, _, _, t in sorted(words))
at = flow.find('說明')
for want in ('「—」', '「·」', '連結值 N 指第 N 號按鍵 (記錄索引 N−1)', '現場簽核', '場所', '鍵盤序號', '技術人員', '載入日期', '簽名'):
    next_at = flow.find(want, at)
    if at < 0 or next_at < 0:
        failures.append(f'{want!r} missing after the table or out of order')
    else:
        at = next_at

# The entries table: column starts from the header row, one row per entry number; the rows end
# where the legend begins.
heads = ['編號', '名稱', 'TX', 'RX1', 'RX2', '發射方式', '格式', '繼電器', '選項', '連結', '排程', '延遲', '測試', '備註']
header = next((k for k, ws in sorted(lines.items()) if any(t == '編號' for _, t in ws)), None)
if header is None:
    failures.append('no entries table')
else:
    if not any(t == '(n)' for _, t in lines[header]):
        failures.append('the TX column is not labelled "TX (n)"')
    legend_top = min((top for page, top, left, text in words if page == header[0] and text == '說明'),
                     default=float('inf'))
    starts = []
    for head in heads:
        lefts = [l for l, t in sorted(lines[header]) if t == head]
        if not lefts:
            failures.append(f'header {head} missing')
            lefts = [0.0]
        starts.append(lefts[0])
    number_column = (starts[0] - 1, starts[1] - 1)
    row_tops = sorted((top, text) for page, top, left, text in words
                      if (page, round(top)) > header and top < legend_top
                      and number_column[0] <= left < number_column[1] and text.isdigit())
    rows = {}
    for i, (top, number) in enumerate(row_tops):
        bottom = row_tops[i + 1][0] if i + 1 < len(row_tops) else legend_top
        cellsof = []
        for c in range(len(heads)):
            end = starts[c + 1] - 1 if c + 1 < len(heads) else float('inf')
            part = sorted((t, l, x) for p, t, l, x in words
                          if p == header[0] and top - 1 <= t < bottom - 1 and starts[c] - 1 <= l < end)
            cellsof.append(' '.join(x for _, _, x in part))
        rows[number] = cellsof
    # TX as the keypad sends it, count first; links by entry number (index + 1) and name; an empty
    # box to tick and an empty remarks cell.
    expected = {
        '1': ['1', '大門開啟', '05 50 57 52 4F 4E “PWRON”', '4F 4B “OK”', '4E 47 “NG”', '55ms連續碼', '19200 8O1',
              '一 ON 二 OFF', 'TX 16', 'RX1 → 3 投影機電源 RX2 → 4（未使用）', '時間值 15 → 6 窗簾下降',
              '時間值 25 → 7（未使用）', '□', ''],
        '3': ['3', '投影機電源', '03 4C 47 54 “LGT”', '41 43 4B “ACK”', '42 55 53 59 “BUSY”', '175ms連續碼', '2400 8E2',
              '連動式 OFF', 'TX 32', 'RX1 → 8（未使用） RX2 → 9（未使用）', '時間值 30 → 11（未使用）',
              '時間值 40 → 12（未使用）', '□', ''],
        '6': ['6', '窗簾下降', '06 43 55 52 54 3D 31 “CURT=1”', '55 50 “UP”', '44 4E “DN”', 'DBCLICK', '38400 7N1',
              '連動式 ON', 'RX / UP', 'RX1 → 13（未使用） RX2 → 14（未使用）', '時間值 45 → 16（未使用）',
              '時間值 50 → 17（未使用）', '□', ''],
        '41': ['41', '音量增加', '04 56 4F 4C 3F “VOL?”', '56 3D 37 46 “V=7F”', '—', '1000ms連續碼', '7200 7E2',
               '一 OFF 二 ON', '讀取值 + 16', 'RX1 → 18（未使用） RX2 —', '時間值 60 → 21（未使用）',
               '時間值 70 → 22（未使用）', '□', ''],
        '63': ['63', 'ALL OFF 全關', '0C 41 4C 4C 20 4F 46 46 20 23 30 31 0D “ALL OFF #01·”', '44 4F 4E 45 0D “DONE·”',
               '45 52 52 “ERR”', '80ms連續碼', '14400 7O1', '一 OFF', '讀取值 - 9', 'RX1 → 23（未使用） RX2 → 24（未使用）',
               '時間值 80 → 26（未使用）', '時間值 90 → 27（未使用）', '□', ''],
    }
    if sorted(rows) != sorted(expected):
        failures.append(f'rows {sorted(rows)}, expected {sorted(expected)}')
    for number, want in expected.items():
        got = rows.get(number, [''] * len(heads))
        for head, g, w in zip(heads, got, want):
            if squeeze(g) != squeeze(w):
                failures.append(f'entry {number}, column {head}: {g!r}, expected {w!r}')
if failures:
    print('sheet of the reference project:\n  ' + '\n  '.join(failures))
    sys.exit(1)
PY
# check: the reference project has 18 warnings and no error, so it passes (the manual's
# `check door.kpx && load ...` goes on); --strict fails it on the warnings; one byte made an error
# (RX1's count 2 with an empty second byte) fails it either way.
set +e
out="$("$cli" check "$reference")"; rc=$?
"$cli" check --strict "$reference" > /dev/null; rc_strict=$?
set -e
[ "$rc" -eq 0 ] || { echo "check of the reference project exits $rc"; exit 1; }
[ "$rc_strict" -eq 1 ] || { echo "check --strict of the reference project exits $rc_strict"; exit 1; }
[ "$(tail -n 1 <<<"$out")" = "0 個錯誤，18 個警告" ] || { echo "check summary: $(tail -n 1 <<<"$out")"; exit 1; }
[ "$(grep -c '^警告 (warning, ' <<<"$out")" = 18 ] || { echo "check printed: $out"; exit 1; }
"$cli" check "$reference" > /dev/null && "$cli" dump "$reference" > /dev/null || { echo "check && dump stopped"; exit 1; }
python3 - "$reference" "$work/error.kpx" <<'PY'
import sys
b = bytearray(open(sys.argv[1], 'rb').read())
# entry 1 (record 0): RX1 count at cell 48 (byte 8 + 48) says 5 bytes; cell 49 made empty (FF)
b[8 + 48] = 5
b[8 + 49] = 0xFF
open(sys.argv[2], 'wb').write(b)
PY
set +e
out="$("$cli" check "$work/error.kpx")"; rc=$?
"$cli" check --strict "$work/error.kpx" > /dev/null; rc_strict=$?
set -e
[ "$rc" -eq 1 ] || { echo "check of a project with an error exits $rc: $out"; exit 1; }
[ "$rc_strict" -eq 1 ] || { echo "check --strict of a project with an error exits $rc_strict"; exit 1; }
grep -q '^錯誤 (error, ' <<<"$out" || { echo "no error found: $out"; exit 1; }
echo "cli reference dump, sheet and check: ok"
