#!/usr/bin/env bash
# Times nelist on generated files at the limits of the NE format against
# `cat FILE > /dev/null` on the same files, and measures peak memory; prints
# one table with the ratios and whether each target is met (exit status 1
# when one is not).
#
#   BUILD       build directory, default build (this uses $BUILD/bench)
#   BENCH_RUNS  runs per command; default: as many as hyperfine takes in ~3 s
#
# Needs hyperfine, GNU time (/usr/bin/time) and python3.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

BUILD=${BUILD:-build}
dir=$BUILD/bench
inputs=$dir/inputs
results=$dir/results

for tool in hyperfine /usr/bin/time python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "bench: $tool is missing; install it with: apt-get install hyperfine time python3" >&2
    exit 1
  fi
done

cmake -S . -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$dir/build" nelist make_bench_inputs
nelist=$(realpath "$dir/build/nelist/nelist")

rm -rf "$inputs" "$results"
mkdir -p "$results"
"$dir/build/bench/make_bench_inputs" "$inputs"
results=$(realpath "$results")
# nelist takes an argument that begins with '/' for an option, so the files
# are named relative to their directory.
cd "$inputs"

runs=()
[ -n "${BENCH_RUNS:-}" ] && runs=(--runs "$BENCH_RUNS")

for file in *.dll; do
  name=${file%.dll}
  echo "==> $name"
  # The three commands side by side, so that the ratios come from one run.
  hyperfine -N --warmup 20 --min-runs 30 "${runs[@]}" --export-json "$results/$name.json" \
    -n cat "cat $file" -n full "$nelist $file" -n exports "$nelist -EXPORTS $file" \
    >"$results/$name.log"
  for command in cat full exports; do
    case $command in
      cat) argv=(cat "$file") ;;
      full) argv=("$nelist" "$file") ;;
      exports) argv=("$nelist" -EXPORTS "$file") ;;
    esac
    # Peak resident set size in KiB, the largest of three runs.
    for _ in 1 2 3; do
      /usr/bin/time -f %M -a -o "$results/$name.$command.rss" "${argv[@]}" >/dev/null 2>&1
    done
  done
done

python3 "$root/bench/report.py" . "$results"
