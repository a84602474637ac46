#!/usr/bin/env bash
# --help and --version of the three programs: on standard output, exit status 0; an unknown option
# fails with status 2. The editor answers them without a display. The short version option is -V
# for the command line and the simulator (whose -v is unknown), -v for the editor.
set -euo pipefail
version="$1"; shift
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
for program in "$@"; do
  name="$(basename "$program")"
  short=-V
  [ "$name" = r7b52k-editor ] && short=-v
  for option in --version "$short"; do
    out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$option" 2>/dev/null)" || fail "$name $option: status $?"
    [ "$out" = "$name $version" ] || fail "$name $option printed '$out'"
  done
  for option in --help -h; do
    out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$option" 2>/dev/null)" || fail "$name $option: status $?"
    grep -qi "^usage: $name" <<<"$out" || fail "$name $option: no usage line on standard output"
    grep -q -- "--version" <<<"$out" || fail "$name $option does not list --version"
  done
  status=0
  QT_QPA_PLATFORM=offscreen "$program" --no-such-option >/dev/null 2>&1 || status=$?
  [ "$status" -eq 2 ] || fail "$name --no-such-option: status $status, expected 2"
  if [ "$short" = -V ]; then
    status=0
    "$program" -v >/dev/null 2>&1 || status=$?
    [ "$status" -eq 2 ] || fail "$name -v: status $status, expected 2"
  fi
done
((failures == 0)) && echo "program options: $# programs as expected"
exit $((failures > 0))
