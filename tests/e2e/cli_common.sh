# Shared by the command-line tests (sourced): simulators on pseudo-terminals, stopped on exit, and
# the project file they load. Expects $sim, $cli and $work; $sim_options goes before each
# simulator's own options.
simpids=()
# The simulators are waited for before the folder goes: one still writing its files would keep it.
trap 'for p in "${simpids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work" || true' EXIT

# Starts a simulator with the given options and sets $pty to its pseudo-terminal.
start_sim() {
  local out="$work/sim.$RANDOM.out"
  # shellcheck disable=SC2086
  "$sim" ${sim_options:-} "$@" > "$out" &
  simpids+=("$!")
  pty=""
  for _ in $(seq 200); do grep -q '^PTY ' "$out" 2>/dev/null && break; sleep 0.1; done
  pty="$(sed -n 's/^PTY //p' "$out")"
  [ -n "$pty" ] || { echo "simulator printed no pseudo-terminal"; exit 1; }
}

# A project file built byte by byte: start-up table, entry 1 in use, the model tag.
write_project() {
  python3 - "$1" <<'PY'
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
}
