#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang into build-fuzz/ and runs each for the given
# seconds (default 60), starting from the shared corpus. Prints each target's speed and coverage.
# Fails when a target crashes, leaks or breaks one of its checks; the input that did it is kept
# in build-fuzz/findings/TARGET/. Inputs that only ran out of memory or time are reported and
# skipped over (the readers' memory budget keeps them rare; Qt's own picture decoders may be slow).
#   scripts/fuzz.sh [seconds-per-target] [target...]     VREM_JOBS: parallel build jobs
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
./scripts/deps.sh
jobs=${VREM_JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build-fuzz
cmake -S . -B "$build" -DVREM_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" >/dev/null
cmake --build "$build" -j"$jobs"

corpus=$(realpath -m "${VREM_CORPUS_DIR:-../shared/corpus}")
[ -d "$corpus" ] || echo "fuzz: no corpus at $corpus; starting from the project's own files only"
# Seed folders or files of each target.
seeds_of() {
  case $1 in
    fuzz_icon) seeds=("$corpus/ico" "$corpus/cur" data/icons/vrem.ico) ;;
    fuzz_ani) seeds=("$corpus/ani") ;;
    fuzz_program) seeds=("$corpus/pe" tests/fixtures/programs) ;;
    fuzz_ini) seeds=(data/Languages data/vrem.skn) ;;
    fuzz_picture) seeds=("$corpus/bmp" "$corpus/ico" "$corpus/cur" data/icons tests/fuzz/seeds/fuzz_xcursor) ;;
    fuzz_xcursor) seeds=(tests/fuzz/seeds/fuzz_xcursor) ;;
    fuzz_icns) seeds=(tests/fuzz/seeds/fuzz_icns) ;;
    fuzz_check) seeds=("$corpus/ico" "$corpus/cur" "$corpus/ani") ;;
    fuzz_fast_path) seeds=("$corpus/ico" "$corpus/cur" "$corpus/ani" data/icons tests/fuzz/seeds/fuzz_xcursor tests/fuzz/seeds/fuzz_icns) ;;
  esac
}
dict_of() {
  case $1 in
    fuzz_icon) echo icon ;; fuzz_ani) echo ani ;; fuzz_program) echo pe ;; fuzz_ini) echo ini ;; fuzz_picture) echo png ;; fuzz_xcursor) echo xcursor ;; fuzz_icns) echo icns ;; fuzz_check) echo icon ;; fuzz_fast_path) echo icon ;;
  esac
}

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_icon fuzz_ani fuzz_program fuzz_ini fuzz_picture fuzz_xcursor fuzz_icns fuzz_check fuzz_fast_path)
export QT_QPA_PLATFORM=offscreen
# Leaks are checked at every input's end; UBSan's findings stop the run like a crash.
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
summary=()
for t in "${targets[@]}"; do
  work=$build/corpus/$t findings=$build/findings/$t log=$build/logs/$t.log
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  echo "== $t: $seconds s"
  # Inputs that once broke a reader must pass before anything else.
  regressions=tests/fuzz/regressions/$t
  if [ -n "$(find "$regressions" -type f 2>/dev/null)" ]; then
    if ! find "$regressions" -type f -print0 | xargs -0 "$build/bin/$t" >"$log.regressions" 2>&1; then
      failed+=("$t")
      summary+=("$t: a saved input in $regressions still fails")
      echo "FAIL: $t: a saved input in $regressions still fails; log $log.regressions"
      grep -B 1 -E 'ERROR:|runtime error|check failed' "$log.regressions" | head -n 4 || true
      continue
    fi
  fi
  # The corpus is read-only: its seeds are copied into the working folder, which keeps what the
  # fuzzer finds from one run to the next.
  seeds_of "$t"
  for s in "${seeds[@]}" "$regressions"; do
    if [ -d "$s" ]; then find "$s" -maxdepth 1 -type f -exec cp -n -t "$work" {} +
    elif [ -f "$s" ]; then cp -n "$s" "$work"; fi
  done
  chmod -R u+w "$work"
  touch "$log.start"
  rc=0
  "$build/bin/$t" "$work" -fork=1 -ignore_ooms=1 -ignore_timeouts=1 -max_total_time="$seconds" \
    -dict="tests/fuzz/dictionaries/$(dict_of "$t").dict" -rss_limit_mb=2048 -max_len=300000 -timeout=25 \
    -artifact_prefix="$findings/" >"$log" 2>&1 || rc=$?
  stats=$(grep -E '^#[0-9]+: cov: ' "$log" | tail -n 1 || true)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$stats")
  # Fork mode's exec/s is the last job's; the run's own is its inputs over its time.
  runs=$(sed -nE 's/^#([0-9]+):.*/\1/p' <<<"$stats")
  secs=$(sed -nE 's/.* time: ([0-9]+)s.*/\1/p' <<<"$stats")
  eps=$([ -n "$runs" ] && [ "${secs:-0}" -gt 0 ] && echo $((runs / secs)) || true)
  oom=$(sed -nE 's/.* oom\/timeout\/crash: ([0-9]+\/[0-9]+\/[0-9]+).*/\1/p' <<<"$stats")
  line="$t: exec/s ${eps:-?} cov ${cov:-?} oom/timeout/crash ${oom:-?}"
  echo "$line"
  summary+=("$line")
  kept=$(find "$findings" -type f -newer "$log.start" | sort)
  if [ $rc -ne 0 ]; then
    failed+=("$t")
    echo "FAIL: $t ended with $rc; log $log; inputs kept:"
    grep -E '/(crash|leak|deadly)-' <<<"$kept" | sed 's/^/  /' || true
    grep -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|check failed' "$log" | head -n 5 || true
  fi
  if grep -qE '/(oom|timeout|slow-unit)-' <<<"$kept"; then
    echo "note: $t kept inputs that ran out of memory or time:"
    grep -E '/(oom|timeout|slow-unit)-' <<<"$kept" | sed 's/^/  /'
  fi
done

echo "== fuzzing summary ($seconds s per target)"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: faults found in ${failed[*]}"
  exit 1
fi
echo "fuzz: no faults"
