#!/usr/bin/env bash
# The command line without a device: dump then build gives the file back byte for byte, a bad JSON
# writes nothing, the sheet is made without a display, and every command answers --help.
set -euo pipefail
cli="$1"; source_dir="$2"; work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# No display at all: the commands must not need one.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# A project built byte by byte: a new project with three entries named in Chinese.
python3 - "$work/door.kpx" <<'PY'
import struct, sys
table = bytearray(214 * 64)
for i in range(64):
    table[214 * i + 5] = 1
for i, name in enumerate(['大門開啟', '投影機電源', '窗簾下降']):
    r = bytearray(b'\xff' * 214)
    r[0] = 1; r[2] = i; r[3] = 0x58; r[4] = 0; r[5] = 1; r[6] = 0
    r[8:12] = bytes([3, 0x50, 0x57, 0x52 + i])
    r[56:59] = b'\x02OK'
    n = name.encode('cp950')
    r[114:214] = n + bytes(100 - len(n))
    table[214 * i:214 * (i + 1)] = r
d = bytearray(b'\xff' * 214)
d[0] = 1; d[1] = 0; d[2:9] = bytes([0x3F, 0x58, 0, 1, 0, 0xFF, 0x0A]); d[9:19] = b'KSV R-7B52'
d[20:24] = b'KSV!'; d[96:100] = bytes(4); d[114:214] = b'7B52K' + bytes(95)
table[214 * 63:] = d
block = struct.pack('<7i', 5, 0, 0, 1, 255, 255, 255)
open(sys.argv[1], 'wb').write(bytes(table) + block + struct.pack('<i', 0) + b'7B52')
PY

# The reference projects under tests/data: dump gives their JSON exactly, build gives their bytes.
for f in "$source_dir"/tests/data/*.kpx; do
  "$cli" dump "$f" > "$work/ref.json"
  cmp "${f%.kpx}.json" "$work/ref.json" || { echo "dump of $f differs from ${f%.kpx}.json"; diff "${f%.kpx}.json" "$work/ref.json" | head -20; exit 1; }
  "$cli" build "${f%.kpx}.json" -o "$work/ref.kpx"
  cmp "$f" "$work/ref.kpx" || { echo "build of ${f%.kpx}.json differs from $f"; exit 1; }
done
cmp "$source_dir/tests/data/door.kpx" "$work/door.kpx" || { echo "tests/data/door.kpx is not the project built above"; exit 1; }
rm -f "$work/ref.json" "$work/ref.kpx"

# The first form of the JSON and the readable form's version 2 (the copies under tests/data/v1 and
# tests/data/v2) still build the same files.
for f in "$source_dir"/tests/data/v1/*.json "$source_dir"/tests/data/v2/*.json; do
  "$cli" build "$f" -o "$work/ref.kpx"
  cmp "$source_dir/tests/data/$(basename "${f%.json}").kpx" "$work/ref.kpx" || { echo "build of $f differs"; exit 1; }
done
rm -f "$work/ref.kpx"

# dump | build, byte for byte, for this project and the reference files.
for f in "$work/door.kpx" "$source_dir/fuzz/corpus/project_file/saved.kpx" "$source_dir/fuzz/corpus/project_file/advanced.kpx"; do
  "$cli" dump "$f" | "$cli" build - -o "$work/back.kpx"
  cmp "$f" "$work/back.kpx" || { echo "dump | build changed $f"; exit 1; }
done
"$cli" dump "$work/door.kpx" > "$work/door.json"
grep -q '"name": "投影機電源"' "$work/door.json" || { echo "dump lost a Chinese name"; exit 1; }

# The round trip the readable form is for: entry 1's RX1 link (null) set to 7 and its TX (50 57 52)
# changed to 41 42 43 44 in the dump; the build holds them: count and bytes in record bytes 8..12,
# the link in byte 73 (cell 65), and every other byte as before.
sed -e '0,/"links": {"rx1": null,/s//"links": {"rx1": 7,/' -e '0,/"tx": "50 57 52"/s//"tx": "41 42 43 44"/' \
  "$work/door.json" > "$work/edited.json"
"$cli" build "$work/edited.json" -o "$work/edited.kpx"
python3 - "$work/door.kpx" "$work/edited.kpx" <<'PY'
import sys
before, after = (bytearray(open(p, 'rb').read()) for p in sys.argv[1:3])
before[8:13] = bytes([0x04, 0x41, 0x42, 0x43, 0x44])
before[73] = 7
changed = [i for i in range(len(before)) if before[i] != after[i]]
if changed:
    sys.exit(f'the edited dump built other bytes than expected at file offsets {changed[:10]}')
PY
rm -f "$work/edited.json" "$work/edited.kpx"

# A bad value: exit 8, the JSON path on stderr, the existing file untouched and no new file made.
cp "$work/door.kpx" "$work/keep.kpx"
sed 's/"option": 0/"option": 300/' "$work/door.json" > "$work/bad.json"
set +e
"$cli" build "$work/bad.json" -o "$work/keep.kpx" 2> "$work/err.txt"; code=$?
"$cli" build "$work/bad.json" -o "$work/new.kpx" 2>/dev/null; code2=$?
"$cli" build "$work/missing.json" -o "$work/new.kpx" 2>/dev/null; code3=$?
set -e
[ "$code" = 8 ] && [ "$code2" = 8 ] || { echo "bad JSON gave exit codes $code, $code2"; exit 1; }
[ "$code3" = 3 ] || { echo "missing JSON gave exit code $code3"; exit 1; }
grep -q 'entries\[0\].option: 300 is out of range 0..5' "$work/err.txt" || { cat "$work/err.txt"; exit 1; }
cmp "$work/door.kpx" "$work/keep.kpx" || { echo "a failed build changed the file"; exit 1; }
[ ! -e "$work/new.kpx" ] || { echo "a failed build made a file"; exit 1; }
[ -z "$(ls "$work" | grep -v -E '^(door|keep|back|bad|err)\.' )" ] || { ls "$work"; echo "leftover files"; exit 1; }

# The sheet without a display, in both paper sizes; the names are text in the PDF.
"$cli" sheet "$work/door.kpx" -o "$work/door.pdf" 2>"$work/sheet-err.txt"
"$cli" sheet "$work/door.kpx" -o "$work/letter.pdf" --page letter 2>/dev/null
pdftotext "$work/door.pdf" - | grep -q '窗簾下降' || { echo "sheet lacks a name"; exit 1; }
! grep -q 'Traditional Chinese' "$work/sheet-err.txt" || { cat "$work/sheet-err.txt"; echo "font warning with a Chinese font installed"; exit 1; }
# With only fonts that lack Chinese glyphs the sheet is still written, with a warning on stderr.
latin="$(comm -23 <(fc-list :lang=en file | sed 's/: *$//' | sort) <(fc-list :lang=zh-tw file | sed 's/: *$//' | sort) \
         | grep -i -E '\.(ttf|otf)$' | head -1 || true)"
if [ -n "$latin" ]; then
  mkdir -p "$work/latin-fonts" "$work/fc-cache"
  cp "$latin" "$work/latin-fonts/"
  printf '<?xml version="1.0"?>\n<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n' \
    "$work/latin-fonts" "$work/fc-cache" > "$work/fonts.conf"
  FONTCONFIG_FILE="$work/fonts.conf" "$cli" sheet "$work/door.kpx" -o "$work/latin.pdf" 2>"$work/sheet-err.txt" \
    || { cat "$work/sheet-err.txt"; echo "the sheet failed without a Chinese font"; exit 1; }
  grep -q '^r7b52k-cli sheet: warning: no font with Traditional Chinese characters' "$work/sheet-err.txt" \
    || { cat "$work/sheet-err.txt"; echo "no font warning without a Chinese font"; exit 1; }
  rm -rf "$work/latin-fonts" "$work/fc-cache" "$work/fonts.conf" "$work/latin.pdf"
fi
rm -f "$work/sheet-err.txt"
pdfinfo "$work/letter.pdf" | grep -q 'Page size: *792 x 612' || { echo "letter sheet has another size"; exit 1; }
set +e
"$cli" sheet "$work/door.kpx" -o "$work/no/such/dir/x.pdf" 2>/dev/null; code=$?
set -e
[ "$code" = 9 ] || { echo "unwritable sheet gave exit code $code"; exit 1; }

# --help everywhere, exit 0; unknown commands and options are usage errors.
"$cli" --help > "$work/help.txt"
for c in load dump build sheet send answer; do
  grep -q "^  $c " "$work/help.txt" || { echo "--help does not list $c"; exit 1; }
  "$cli" "$c" --help | grep -q '^Exit codes:' || { echo "$c --help lacks the exit codes"; exit 1; }
done
set +e
"$cli" frobnicate 2>/dev/null; c1=$?
"$cli" dump --colour "$work/door.kpx" 2>/dev/null; c2=$?
"$cli" 2>/dev/null; c3=$?
set -e
[ "$c1" = 2 ] && [ "$c2" = 2 ] && [ "$c3" = 2 ] || { echo "usage errors gave $c1 $c2 $c3"; exit 1; }
echo "cli build, sheet and help: ok"
