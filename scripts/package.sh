#!/usr/bin/env bash
# Sets up, builds a release of the editor and makes its Debian package with CPack. Prints the
# package's path on its last line. The build folder is build-package/ (or the first argument).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-package}"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKPX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2
rm -f "$build"/r7b52k-editor_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/r7b52k-editor_*.deb
