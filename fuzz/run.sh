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
#   BUILD         build directory, default build
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${BUILD:-build}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
FUZZ_MODE=${FUZZ_MODE:-all}
FUZZ_JOBS=${FUZZ_JOBS:-$(nproc)}
FUZZ_TIMEOUT=${FUZZ_TIMEOUT:-10}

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

# A no block nelist makes reaches 64 KB, so a large allocation is a finding.
limits=(-timeout="$FUZZ_TIMEOUT" -rss_limit_mb=2048 -malloc_limit_mb=64 -max_len=65536
        -detect_leaks=1 -print_funcs=0 -artifact_prefix="$artifacts/")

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
  tail -n 60 "$dir/replay.log" >&2
  report "an input of the corpus fails"
fi
tail -n 1 "$dir/replay.log"

fuzz_one() {
  echo "==> fuzzing mode $1 for ${FUZZ_SECONDS}s with $FUZZ_JOBS jobs"
  FUZZ_MODE=$1 "$fuzzer" -fork="$FUZZ_JOBS" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 \
    -max_total_time="$FUZZ_SECONDS" -dict=fuzz/nelist.dict "${limits[@]}" "$corpus" "$seeds" \
    || report "fuzzing mode $1 found a failure"
  [ -z "$(ls -A "$artifacts")" ] || report "fuzzing mode $1 found a failure"
}

if [ "$FUZZ_MODE" = each ]; then
  for mode in full exports description magic noreloc cvblanks; do fuzz_one "$mode"; done
else
  fuzz_one "$FUZZ_MODE"
fi
echo "==> no findings; $(ls "$corpus" | wc -l) inputs kept in $corpus"
