#!/usr/bin/env bash
# Times nelist and nepeek on generated files at the limits of the NE format
# against `cat FILE > /dev/null` on the same files, and measures peak memory;
# prints one table with the ratios and whether each target is met (exit
# status 1 when one is not).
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
ninja -C "$dir/build" nelist nepeek make_bench_inputs
nelist=$(realpath "$dir/build/nelist/nelist")
nepeek=$(realpath "$dir/build/nepeek/nepeek")

rm -rf "$inputs" "$results"
mkdir -p "$results"
"$dir/build/bench/make_bench_inputs" "$inputs"
results=$(realpath "$results")
# nelist takes an argument that begins with '/' for an option, so the files
# are named relative to their directory.
cd "$inputs"

# hyperfine takes either a fixed count or a least one.
runs=(--min-runs 30)
[ -n "${BENCH_RUNS:-}" ] && runs=(--runs "$BENCH_RUNS")

# One row of the table: `cat FILE` and the commands beside it, timed side by
# side in one hyperfine run so that the ratios come from one run, then the
# peak resident set size of each in KiB, the largest of three runs.
#   row NAME FILE LABEL COMMAND [LABEL COMMAND]...
# A command is split at blanks; no file name holds one.
row() {
  local name=$1 file=$2
  shift 2
  local labels=(cat) commands=("cat $file")
  while [ $# -gt 0 ]; do
    labels+=("$1")
    commands+=("$2")
    shift 2
  done
  echo "==> $name"
  printf '%s\t%s\n' "$name" "$file" >>"$results/rows"
  local named=() i
  for i in "${!labels[@]}"; do named+=(-n "${labels[$i]}" "${commands[$i]}"); done
  hyperfine -N --warmup 20 "${runs[@]}" --export-json "$results/$name.json" \
    "${named[@]}" >"$results/$name.log"
  local argv
  for i in "${!labels[@]}"; do
    read -ra argv <<<"${commands[$i]}"
    for _ in 1 2 3; do
      /usr/bin/time -f %M -a -o "$results/$name.${labels[$i]}.rss" "${argv[@]}" >/dev/null 2>&1
    done
  done
}

# The nelist listing, its -EXPORTS lines and the nepeek report (-impmake for
# the exports files) of one file; for the relocation files, whose segments
# are 65535 bytes of code each, also the listing with -DISASSEMBLE.
listings() {
  local name=$1 file=$2
  shift 2
  local disassembly=()
  [[ $name == relocs-* ]] && disassembly=(disasm "$nelist -DISASSEMBLE $file")
  row "$name" "$file" full "$nelist $file" exports "$nelist -EXPORTS $file" nepeek "$nepeek $* $file" \
    "${disassembly[@]}"
}

listings small small.dll
listings relocs-10x8191 relocs-10x8191.dll
listings relocs-40x8191 relocs-40x8191.dll
listings exports-1023 exports-1023.dll -impmake
listings exports-4095 exports-4095.dll -impmake
listings codeview-16320 codeview-16320.dll
listings codeview-65280 codeview-65280.dll
# Programs: nelist's -EXPORTS is for libraries, and its listing reads only
# the first 8092 bytes of the imported names, so these rows are nepeek's.
row imports-2500 imports-2500.exe nepeek "$nepeek imports-2500.exe"
row imports-10000 imports-10000.exe nepeek "$nepeek imports-10000.exe"
# What the import names file adds: the report with it and without it, beside
# `cat` of the names file.
row names-10000 names-10000.imp \
  plain "$nepeek imports-10000.exe" nepeek "$nepeek @names-10000.imp imports-10000.exe"

python3 "$root/bench/report.py" . "$results"
