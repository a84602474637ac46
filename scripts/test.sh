#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test; then
# builds and checks the Debian package, fuzzes the core briefly and runs the threaded tests under
# ThreadSanitizer.
# Any sanitizer report or fuzz finding fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-test"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKPX_SANITIZE=ON -DKPX_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j2

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
ctest --output-on-failure -j2 --timeout 600

# The Debian package, from a release build: control fields, contents, installed files, lintian.
version="$(sed -n 's/^project(r7b52k_editor VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
deb="$("$root/scripts/package.sh" | tail -n 1)"
# The build's placeholder addresses (ksv.example) are accepted here; a release sets the real ones.
"$root/packaging/check-package.sh" "$deb" "$version" --allow-example-urls

# Fuzz targets of the Qt-free core (clang's libFuzzer), about five seconds each from the seed
# corpora. New inputs go to a scratch folder, the seeds stay as they are; a finding fails the run
# and leaves its input in build-fuzz/.
fuzz="$root/build-fuzz"
cmake -S "$root" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKPX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$fuzz" -j2
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for target in project_file cell_rules load_engine console_match frame_parser console_engine test_send_engine project_json; do
  mkdir -p "$scratch/$target"
  if ! "$fuzz/fuzz/fuzz_$target" -max_total_time=5 -timeout=10 -max_len=16384 -print_final_stats=1 \
      -artifact_prefix="$fuzz/" "$scratch/$target" "$root/fuzz/corpus/$target" >"$scratch/$target.log" 2>&1; then
    tail -n 60 "$scratch/$target.log"
    echo "fuzz_$target: finding, input kept in $fuzz/"
    exit 1
  fi
  echo "fuzz_$target: $(grep -o 'number_of_executed_units: [0-9]*' "$scratch/$target.log" | cut -d' ' -f2) runs, no finding"
done

# ThreadSanitizer: the tests where threads meet (receive thread, simulator, console worker).
tsan="$root/build-tsan"
cmake -S "$root" -B "$tsan" -DCMAKE_BUILD_TYPE=Debug -DKPX_TSAN=ON -DKPX_BUILD_TESTS=ON >/dev/null
cmake --build "$tsan" -j2 --target kpx_tsan_tests
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"
cd "$tsan"
ctest --output-on-failure -j2 --timeout 600
