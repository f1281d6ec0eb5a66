#!/usr/bin/env bash
# A lone clone has no corpus folder: the tests that read it must end skipped, each with the line
# naming the folder, and the rest of the run must pass.
#   corpus_missing_check.sh TEST_BINARY GTEST_FILTER SKIPPED_TEST...
set -uo pipefail
binary=$1 filter=$2
shift 2
missing=/nonexistent/vrem-corpus
out=$(VREM_CORPUS_DIR=$missing "$binary" --gtest_filter="$filter" 2>&1)
rc=$?
[ $rc -eq 0 ] || { echo "$out"; echo "FAIL: the run without the corpus ended with $rc"; exit 1; }
grep -qF "the corpus folder $missing is missing" <<<"$out" || { echo "$out"; echo "FAIL: no skip line"; exit 1; }
for t in "$@"; do
  grep -qxF "[  SKIPPED ] $t" <<<"$out" || { echo "$out"; echo "FAIL: $t was not skipped"; exit 1; }
done
echo "1 passed, 0 failed"
