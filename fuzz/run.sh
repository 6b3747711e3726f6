#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, writes their seed corpora with the fixture
# builder, and then, target by target, replays the seeds and the kept corpus
# and fuzzes for FUZZ_SECONDS. Exits non-zero on any crash, hang, leak,
# out-of-memory or sanitizer report; the inputs that caused them are left in
# $BUILD/fuzz/artifacts/TARGET.
#
#   FUZZ_SECONDS  fuzzing time per target (per mode with FUZZ_MODE=each), default 60
#   FUZZ_TARGETS  the targets to run, default all of them:
#                   nelist               the whole nelist run on an executable
#                   nepeek               the whole nepeek run on an executable
#                   nepeek_command_file  nepeek on command files, an environment
#                                        value and an argument
#                   comcfig              the configuration-block reader on a bound file
#                   neformat             the NE library's image and every table it reads
#   FUZZ_MODE     all (the first input byte picks the mode), each (every mode of
#                 a target in turn), or one mode (then only the targets with that
#                 mode run): full exports description magic noreloc cvblanks
#                 resources disassemble json of nelist, report impmake resources
#                 json of nepeek (make_fuzz_seeds --modes TARGET lists them)
#   FUZZ_JOBS     parallel fuzzing processes, default: the number of cores
#   FUZZ_TIMEOUT  seconds one input may take before it counts as a hang, default 10
#   FUZZ_MAX_LEN  largest executable in bytes, default 16384 (command files: 8192)
#   BUILD         build directory, default build
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${BUILD:-build}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
FUZZ_TARGETS=${FUZZ_TARGETS:-nelist nepeek nepeek_command_file comcfig neformat}
FUZZ_MODE=${FUZZ_MODE:-all}
FUZZ_JOBS=${FUZZ_JOBS:-$(nproc)}
FUZZ_TIMEOUT=${FUZZ_TIMEOUT:-10}
FUZZ_MAX_LEN=${FUZZ_MAX_LEN:-16384}

dir=$BUILD/fuzz

# Inputs up to FUZZ_MAX_LEN bytes: a 16 KB file already reaches every table
# (reads past its end give zeros), and the largest output such a file can
# ask for (segments sharing one block of records) stays far below the time
# limit. A command file longer than 8 KB holds nothing that a shorter one
# does not.
max_len_of() {
  case $1 in
    nepeek_command_file) echo $((FUZZ_MAX_LEN < 8192 ? FUZZ_MAX_LEN : 8192)) ;;
    *) echo "$FUZZ_MAX_LEN" ;;
  esac
}

for target in $FUZZ_TARGETS; do
  case $target in
    nelist | nepeek | nepeek_command_file | comcfig | neformat) ;;
    *) echo "fuzz: unknown target $target" >&2; exit 2 ;;
  esac
done

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DNE_BUILD_FUZZERS=ON -DNE_BUILD_TESTS=OFF -DNE_SANITIZE=ON -DNE_ENABLE_WERROR=ON >/dev/null
ninja -C "$dir" make_fuzz_seeds nelist nepeek $(printf '%s_fuzzer ' $FUZZ_TARGETS)

# The listing or report modes of a target, from the program that knows them.
modes_of() { "$dir/fuzz/make_fuzz_seeds" --modes "$1"; }

targets=()
for target in $FUZZ_TARGETS; do
  case $FUZZ_MODE in
    all | each) targets+=("$target") ;;
    *) if [[ " $(modes_of "$target") " == *" $FUZZ_MODE "* ]]; then targets+=("$target"); fi ;;
  esac
done
if [ "${#targets[@]}" -eq 0 ]; then
  echo "fuzz: no target of $FUZZ_TARGETS has the mode $FUZZ_MODE" >&2
  exit 2
fi

rm -rf "$dir/seeds" "$dir/artifacts"
"$dir/fuzz/make_fuzz_seeds" "$dir/seeds"

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Named stack frames in the reports, wherever the symbolizer is installed.
symbolizer=$(command -v llvm-symbolizer || command -v llvm-symbolizer-14 || true)
if [ -n "$symbolizer" ]; then export ASAN_SYMBOLIZER_PATH=$symbolizer; fi

# The sanitizer's or libFuzzer's report in a log, without the lines before it.
show_report() {
  { sed -n '/ERROR: \|runtime error\| fuzzer: /,$p' "$1" | grep -v 'NEW_FUNC' | head -n 80
    echo "(whole log: $1)"; } >&2
}

fuzz_target() {
  local target=$1 fuzzer=$dir/fuzz/$1_fuzzer
  local seeds=$dir/seeds/$1 corpus=$dir/corpus/$1 artifacts=$dir/artifacts/$1
  local dict=fuzz/$1.dict
  mkdir -p "$corpus" "$artifacts"
  # No block that the tools make reaches 64 KB, so a large allocation is a finding.
  local limits=(-timeout="$FUZZ_TIMEOUT" -rss_limit_mb=2048 -malloc_limit_mb=64
                -max_len="$(max_len_of "$target")" -detect_leaks=1 -artifact_prefix="$artifacts/")

  report() {
    echo "$target fuzz: $1; inputs in $artifacts:" >&2
    ls -l "$artifacts" >&2
    echo "reproduce one with: $fuzzer INPUT" >&2
    exit 1
  }

  # Every seed and every input kept from earlier runs, once each, in-process:
  # fork mode below would set aside a seed that crashes or hangs.
  echo "==> $target: replaying $(ls "$seeds" | wc -l) seeds and $(ls "$corpus" | wc -l) kept inputs"
  if ! FUZZ_MODE=all "$fuzzer" -runs=0 "${limits[@]}" "$seeds" "$corpus" >"$dir/replay-$target.log" 2>&1 \
     || [ -n "$(ls -A "$artifacts")" ]; then
    show_report "$dir/replay-$target.log"
    report "an input of the corpus fails"
  fi
  tail -n 1 "$dir/replay-$target.log"

  fuzz_mode() {
    local mode=$1 log=$dir/fuzz-$target-$1.log status=0
    echo "==> fuzzing $target, mode $mode, for ${FUZZ_SECONDS}s with $FUZZ_JOBS jobs (log: $log)"
    FUZZ_MODE=$mode "$fuzzer" -fork="$FUZZ_JOBS" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 \
      -max_total_time="$FUZZ_SECONDS" -dict="$dict" "${limits[@]}" "$corpus" "$seeds" 2>&1 \
      | tee "$log" | { grep --line-buffered -E '^#[0-9]+:|^INFO: (fuzzed|exiting)' || true; } \
      || status=$?
    if [ "$status" -ne 0 ] || [ -n "$(ls -A "$artifacts")" ]; then
      show_report "$log"
      report "fuzzing mode $mode found a failure"
    fi
    echo "==> $target, mode $mode: $(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#') executions, no findings"
  }

  local modes
  modes=$(modes_of "$target")
  if [ -z "$modes" ]; then
    fuzz_mode all
  elif [ "$FUZZ_MODE" = each ]; then
    for mode in $modes; do fuzz_mode "$mode"; done
  else
    fuzz_mode "$FUZZ_MODE"
  fi
  echo "==> $target: no findings; $(ls "$corpus" | wc -l) inputs kept in $corpus"
}

for target in "${targets[@]}"; do fuzz_target "$target"; done

# The JSON objects of both tools over the executables of the seeds and of
# the kept corpus, each validated against the schema.
json_inputs=()
for target in nelist nepeek; do
  for inputs in "$dir/seeds/$target" "$dir/corpus/$target"; do
    if [ -d "$inputs" ]; then json_inputs+=("$inputs"); fi
  done
done
if [ "${#json_inputs[@]}" -gt 0 ]; then
  echo "==> validating the JSON objects of $(find "${json_inputs[@]}" -type f | wc -l) inputs against the schema"
  if ! python3 tests/json/validate_objects.py docs/ne-tools.schema.json "$dir/nelist/nelist" "$dir/nepeek/nepeek" \
       --mode-byte "${json_inputs[@]}" >"$dir/json-schema.log" 2>&1; then
    tail -n 40 "$dir/json-schema.log" >&2
    echo "fuzz: an object of the corpus does not match the schema (whole log: $dir/json-schema.log)" >&2
    exit 1
  fi
  tail -n 1 "$dir/json-schema.log"
fi
