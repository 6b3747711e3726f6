#!/usr/bin/env bash
# Builds the nelist fuzz target with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, writes the seed corpus with the fixture builder,
# replays the seeds and the kept corpus, then fuzzes for FUZZ_SECONDS.
# Exits non-zero on any crash, hang, leak, out-of-memory or sanitizer report;
# the inputs that caused them are left in $BUILD/fuzz/artifacts.
#
#   FUZZ_SECONDS  fuzzing time (per mode with FUZZ_MODE=each), default 60
#   FUZZ_MODE     all (the first input byte picks the mode), one of
#                 full exports description magic noreloc cvblanks, or each
#   FUZZ_JOBS     parallel fuzzing processes, default: the number of cores
#   FUZZ_TIMEOUT  seconds one input may take before it counts as a hang, default 10
#   FUZZ_MAX_LEN  largest input in bytes, default 16384
#   BUILD         build directory, default build
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${BUILD:-build}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
FUZZ_MODE=${FUZZ_MODE:-all}
FUZZ_JOBS=${FUZZ_JOBS:-$(nproc)}
FUZZ_TIMEOUT=${FUZZ_TIMEOUT:-10}
FUZZ_MAX_LEN=${FUZZ_MAX_LEN:-16384}

dir=$BUILD/fuzz
seeds=$dir/seeds
corpus=$dir/corpus
artifacts=$dir/artifacts

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DNE_BUILD_FUZZERS=ON -DNE_BUILD_TESTS=OFF -DNE_SANITIZE=ON >/dev/null
ninja -C "$dir" nelist_fuzzer make_fuzz_seeds
fuzzer=$dir/fuzz/nelist_fuzzer

rm -rf "$seeds" "$artifacts"
mkdir -p "$corpus" "$artifacts"
"$dir/fuzz/make_fuzz_seeds" "$seeds"

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Named stack frames in the reports, wherever the symbolizer is installed.
symbolizer=$(command -v llvm-symbolizer || command -v llvm-symbolizer-14 || true)
if [ -n "$symbolizer" ]; then export ASAN_SYMBOLIZER_PATH=$symbolizer; fi

# No block that nelist makes reaches 64 KB, so a large allocation is a finding.
# Inputs up to FUZZ_MAX_LEN bytes: a 16 KB file already reaches every table
# (reads past its end give zeros), and the largest listing such a file can
# ask for (segments sharing one block of records) stays far below the time limit.
limits=(-timeout="$FUZZ_TIMEOUT" -rss_limit_mb=2048 -malloc_limit_mb=64 -max_len="$FUZZ_MAX_LEN"
        -detect_leaks=1 -artifact_prefix="$artifacts/")

# The sanitizer's or libFuzzer's report in a log, without the lines before it.
show_report() {
  { sed -n '/ERROR: \|runtime error\|nelist fuzzer: /,$p' "$1" | grep -v 'NEW_FUNC' | head -n 80
    echo "(whole log: $1)"; } >&2
}

report() {
  echo "nelist fuzz: $1; inputs in $artifacts:" >&2
  ls -l "$artifacts" >&2
  echo "reproduce one with: $fuzzer INPUT" >&2
  exit 1
}

# Every seed and every input kept from earlier runs, once each, in-process:
# fork mode below would set aside a seed that crashes or hangs.
echo "==> replaying $(ls "$seeds" | wc -l) seeds and $(ls "$corpus" | wc -l) kept inputs"
if ! FUZZ_MODE=all "$fuzzer" -runs=0 "${limits[@]}" "$seeds" "$corpus" >"$dir/replay.log" 2>&1 \
   || [ -n "$(ls -A "$artifacts")" ]; then
  show_report "$dir/replay.log"
  report "an input of the corpus fails"
fi
tail -n 1 "$dir/replay.log"

fuzz_one() {
  local log=$dir/fuzz-$1.log status=0
  echo "==> fuzzing mode $1 for ${FUZZ_SECONDS}s with $FUZZ_JOBS jobs (log: $log)"
  FUZZ_MODE=$1 "$fuzzer" -fork="$FUZZ_JOBS" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 \
    -max_total_time="$FUZZ_SECONDS" -dict=fuzz/nelist.dict "${limits[@]}" "$corpus" "$seeds" 2>&1 \
    | tee "$log" | { grep --line-buffered -E '^#[0-9]+:|^INFO: (fuzzed|exiting)' || true; } \
    || status=$?
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$artifacts")" ]; then
    show_report "$log"
    report "fuzzing mode $1 found a failure"
  fi
  echo "==> mode $1: $(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#') executions, no findings"
}

if [ "$FUZZ_MODE" = each ]; then
  for mode in full exports description magic noreloc cvblanks; do fuzz_one "$mode"; done
else
  fuzz_one "$FUZZ_MODE"
fi
echo "==> no findings; $(ls "$corpus" | wc -l) inputs kept in $corpus"
