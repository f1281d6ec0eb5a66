#!/usr/bin/env bash
# Builds the whole project (editor, vrem-cli, tests) with AddressSanitizer and UBSan into
# build-asan/ and runs every test there: a memory fault or undefined behaviour fails its test.
# VREM_JOBS sets the build's parallel jobs (default: every core); arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
jobs=${VREM_JOBS:-$(nproc 2>/dev/null || echo 2)}
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# -O1 keeps the suite quick under the sanitizers; asserts stay on.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan -j"$jobs"

export QT_QPA_PLATFORM=offscreen
# Leaks are reported too: Qt, fontconfig and the X server's clients have needed no suppressions.
export ASAN_OPTIONS=detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j"$(nproc 2>/dev/null || echo 2)" "$@"
