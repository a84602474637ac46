#!/usr/bin/env bash
# Completes r7b52k-cli command lines with the bash completion file (with bash-completion's helpers
# when they are installed, and without them) and compares the candidates with the expected ones.
# Usage: completion.sh COMPLETION_FILE
set -uo pipefail
completion="$(realpath "$1")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# A folder of files of every kind the commands take, and a stand-in for /dev.
mkdir -p "$scratch/work/sub" "$scratch/dev/serial/by-id"
touch "$scratch/work/a.kpx" "$scratch/work/B.KPX" "$scratch/work/c.json" "$scratch/work/d.pdf" "$scratch/work/e.txt"
touch "$scratch/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0" "$scratch/dev/ttyUSB0" \
      "$scratch/dev/ttyACM1" "$scratch/dev/ttyS0" "$scratch/dev/tty1" "$scratch/dev/null"
cd "$scratch/work" || exit 1
export _R7B52K_CLI_DEV="$scratch/dev"

# check "COMMAND LINE" "EXPECTED CANDIDATES": the line's last word (possibly empty) is completed.
check() {
  local line="$1" expected="$2" got
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  if ((${break_at_equals:-0})); then
    # As bash breaks the line (COMP_WORDBREAKS holds "="): "--port=CO" is "--port" "=" "CO", and
    # "--page=" is "--page" "=" with "=" the word being completed.
    local w broken=()
    for w in "${COMP_WORDS[@]}"; do
      if [[ $w == --?*=?* ]]; then
        broken+=("${w%%=*}" "=" "${w#*=}")
      elif [[ $w == --?*= ]]; then
        broken+=("${w%=}" "=")
      else
        broken+=("$w")
      fi
    done
    COMP_WORDS=("${broken[@]}")
  fi
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$line"
  COMP_POINT=${#line}
  COMPREPLY=()
  _r7b52k_cli r7b52k-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  got="$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ')"
  # shellcheck disable=SC2086 # the expected candidates are words
  expected="$( ((${#expected} > 0)) && printf '%s\n' $expected | sort | tr '\n' ' ')"
  if [[ $got != "$expected" ]]; then
    echo "completion ($mode): '$line' gave '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
}

run_cases() {
  failures=0
  check "r7b52k-cli " "load dump build sheet send answer monitor ports diff check help"
  check "r7b52k-cli help " "load dump build sheet send answer monitor ports diff check"
  check "r7b52k-cli help m" "monitor"
  check "r7b52k-cli monitor --" "--port --baud --format --gap --project --json --log --duration --count --lang --help"
  check "r7b52k-cli monitor --port COM1 --format 8" "8N1 8E1 8O1 8N2"
  check "r7b52k-cli monitor --port COM1 --project " "a.kpx B.KPX sub"
  check "r7b52k-cli monitor --port COM1 --gap " ""
  check "r7b52k-cli monitor --port COM1 " ""
  check "r7b52k-cli help s" "sheet send"
  check "r7b52k-cli help send " ""
  check "r7b52k-cli s" "sheet send"
  check "r7b52k-cli --v" "--version"
  check "r7b52k-cli -" "-h --help -V --version --lang"
  check "r7b52k-cli load a.kpx --" "--port --json --quiet --lang --help"
  check "r7b52k-cli send a.kpx -" "--entry --port --repeat --wait --baud --json -q --quiet --lang -h --help"
  check "r7b52k-cli answer a.kpx --" "--port --baud --json --lang --help"
  check "r7b52k-cli sheet a.kpx -" "-o --output --page --lang -h --help"
  check "r7b52k-cli build c.json -" "-o --output --lang -h --help"
  check "r7b52k-cli ports -" "--json --lang -h --help"
  check "r7b52k-cli diff a.kpx -" "--json --lang -h --help"
  check "r7b52k-cli check a.kpx --s" "--strict"
  check "r7b52k-cli --lang " "en zh_TW"
  check "r7b52k-cli --lang en s" "sheet send"
  check "r7b52k-cli check a.kpx --lang z" "zh_TW"
  check "r7b52k-cli check a.kpx --j" "--json"
  check "r7b52k-cli dump " "a.kpx B.KPX sub"
  check "r7b52k-cli diff a.kpx " "a.kpx B.KPX sub"
  check "r7b52k-cli build " "c.json sub"
  check "r7b52k-cli build c.json -o " "a.kpx B.KPX sub"
  check "r7b52k-cli sheet a.kpx --output " "d.pdf sub"
  check "r7b52k-cli sheet a.kpx --page " "a4 letter"
  check "r7b52k-cli sheet a.kpx --page l" "letter"
  check "r7b52k-cli ports " ""
  check "r7b52k-cli send a.kpx --baud 1" "1200 1800 14400 19200"
  check "r7b52k-cli send a.kpx --entry " ""
  local com="COM1 COM2 COM3 COM4 COM5 COM6 COM7 COM8"
  check "r7b52k-cli load a.kpx --port " \
    "$scratch/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 $scratch/dev/ttyUSB0 $scratch/dev/ttyACM1 $scratch/dev/ttyS0 $com"
  check "r7b52k-cli send a.kpx --port C" "$com"
  check "r7b52k-cli send a.kpx --port COM8" "COM8"
  check "r7b52k-cli answer a.kpx --port CX" ""
  check "r7b52k-cli load a.kpx --port $scratch/dev/ttyA" "$scratch/dev/ttyACM1"
  check "r7b52k-cli load --json --port $scratch/dev/ttyU" "$scratch/dev/ttyUSB0"
  # A value after "=", as one word and broken at "=" as bash breaks it.
  local break_at_equals
  for break_at_equals in 0 1; do
    equals_cases "$com"
  done
}

equals_cases() {
  local com="$1"
  check "r7b52k-cli load a.kpx --port=" \
    "$scratch/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 $scratch/dev/ttyUSB0 $scratch/dev/ttyACM1 $scratch/dev/ttyS0 $com"
  check "r7b52k-cli send a.kpx --port=CO" "$com"
  check "r7b52k-cli send a.kpx --port=$scratch/dev/ttyU" "$scratch/dev/ttyUSB0"
  check "r7b52k-cli sheet a.kpx --page=" "a4 letter"
  check "r7b52k-cli sheet a.kpx --page=l" "letter"
  check "r7b52k-cli send a.kpx --baud=19" "19200"
  check "r7b52k-cli --lang=" "en zh_TW"
  check "r7b52k-cli --lang=en s" "sheet send"
  check "r7b52k-cli send a.kpx --entry=" ""
}

# Without bash-completion's helpers, in a shell of its own.
mode="plain bash"
(
  # shellcheck source=/dev/null
  source "$completion"
  run_cases
  exit "$failures"
) || failures=$((failures + $?))

helpers=/usr/share/bash-completion/bash_completion
if [[ -r $helpers ]]; then
  mode="with bash-completion"
  (
    # shellcheck source=/dev/null
    source "$helpers"
    # shellcheck source=/dev/null
    source "$completion"
    complete -p r7b52k-cli >/dev/null || { echo "completion: r7b52k-cli is not registered" >&2; exit 1; }
    run_cases
    exit "$failures"
  ) || failures=$((failures + $?))
else
  echo "completion: $helpers not installed, checked without it only"
fi

if ((failures > 0)); then
  echo "completion: $failures failure(s)" >&2
  exit 1
fi
echo "completion: all cases as expected"
