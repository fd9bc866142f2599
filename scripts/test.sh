#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/test, and runs them all with CTest. With --release first,
# builds and runs them as a release build without sanitizers instead, in build/release.
# Other arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
if [[ "${1:-}" == "--release" ]]; then
  shift
  build=build/release
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
else
  build=build/test
  # -g1: line tables only, which is all the sanitizers' stack traces need (inlined frames
  # included); full debug information nearly doubles the time to compile a test.
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" >/dev/null
  # intercept_tls_get_addr=0: this toolchain's run-time takes a thread-local block that glibc
  # allocated 16 bytes past a page boundary for one with an older glibc's header in front of it,
  # and the leak check at exit then reads a range of garbage and dies (about one run in a
  # hundred of a program whose main thread uses the HTTP module's libraries). Not intercepted,
  # those blocks are not guessed at.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
fi
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)" "$@"
