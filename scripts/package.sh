#!/usr/bin/env bash
# Sets up, builds a release of the editor with Debian's hardening flags and makes its Debian package
# with CPack. Prints the package's path on its last line. The build folder is build-package/ (or the
# first argument). The metainfo's addresses come from the cache variables KPX_HOMEPAGE_URL and
# KPX_BUGTRACKER_URL (set them once: cmake -B build-package -DKPX_HOMEPAGE_URL=...).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-package}"
"$root/scripts/setup.sh"
# Debian's hardening flags: fortified functions, stack protector, read-only relocations bound at
# start (relro, now), position-independent programs. dpkg-buildflags maps the current folder out
# of the debug information, so it runs in the source folder.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cppflags="$(dpkg-buildflags --get CPPFLAGS)"
cflags="$(dpkg-buildflags --get CFLAGS)"
cxxflags="$(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKPX_BUILD_TESTS=OFF \
  -DCMAKE_C_FLAGS="$cppflags $cflags" -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j2
rm -f "$build"/r7b52k-editor_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/r7b52k-editor_*.deb
