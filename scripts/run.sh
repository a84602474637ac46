#!/usr/bin/env bash
# Sets up, builds and starts the editor.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKPX_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build" -j2 --target r7b52k-editor
exec "$root/build/r7b52k-editor" "$@"
