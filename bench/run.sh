#!/usr/bin/env bash
# Times nelist and nepeek on generated files at the limits of the NE format
# against `cat FILE > /dev/null` on the same files, and measures peak memory;
# prints one table with the ratios and whether each target is met (exit
# status 1 when one is not).
#
#   BUILD       build directory, default build (this uses $BUILD/bench)
#   BENCH_RUNS  runs per command; default: as many as hyperfine takes in ~3 s
#   OLD_BIN     a directory that holds (somewhere below it) an older nelist
#               and nepeek: each command is also timed with those, in the
#               same hyperfine run, and a second table sets the old and new
#               times side by side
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

old_nelist= old_nepeek= unbounded_with_old=
if [ -n "${OLD_BIN:-}" ]; then
  find_tool() { find -L "$OLD_BIN" -type f -name "$1" -perm -u+x 2>/dev/null | head -n 1; }
  old_nelist=$(find_tool nelist) old_nepeek=$(find_tool nepeek)
  if [ -z "$old_nelist" ] || [ -z "$old_nepeek" ]; then
    echo "bench: OLD_BIN=$OLD_BIN holds no nelist or no nepeek" >&2
    exit 1
  fi
  old_nelist=$(realpath "$old_nelist") old_nepeek=$(realpath "$old_nepeek")
fi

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
warmup=(--warmup 20)
# Peak memory: the largest of this many runs.
rss_runs=3

# The same command with the older tools, or nothing for `cat`.
old_command() {
  local command=$1
  case $command in
    "$nelist "*) echo "$old_nelist ${command#"$nelist "}" ;;
    "$nepeek "*) echo "$old_nepeek ${command#"$nepeek "}" ;;
  esac
}

# One row of the table: `cat FILE` and the commands beside it, timed side by
# side in one hyperfine run so that the ratios come from one run, then the
# peak resident set size of each in KiB, the largest of $rss_runs runs.
# With OLD_BIN, each command also as old-LABEL with the older tools, unless
# the row's name is in $unbounded_with_old.
#   row NAME FILE LABEL COMMAND [LABEL COMMAND]...
# A command is split at blanks; no file name holds one.
row() {
  local name=$1 file=$2
  shift 2
  local labels=(cat) commands=("cat $file") old
  while [ $# -gt 0 ]; do
    labels+=("$1")
    commands+=("$2")
    old=$(old_command "$2")
    # An older build may have no JSON mode.
    if [ -n "$old_nepeek" ] && [ -n "$old" ] && [[ " $unbounded_with_old json " != *" $name "* ]]; then
      labels+=("old-$1")
      commands+=("$old")
    fi
    shift 2
  done
  echo "==> $name"
  printf '%s\t%s\n' "$name" "$file" >>"$results/rows"
  local named=() i
  for i in "${!labels[@]}"; do named+=(-n "${labels[$i]}" "${commands[$i]}"); done
  hyperfine -N "${warmup[@]}" "${runs[@]}" --export-json "$results/$name.json" \
    "${named[@]}" >"$results/$name.log"
  local argv
  for i in "${!labels[@]}"; do
    read -ra argv <<<"${commands[$i]}"
    for _ in $(seq "$rss_runs"); do
      /usr/bin/time -f %M -a -o "$results/$name.${labels[$i]}.rss" "${argv[@]}" >/dev/null 2>&1
    done
  done
}

# The bytes a command writes to standard output, into $results/NAME.LABEL.out;
# at most CAP of them, so that a build whose output grows with segments x
# records stops there (its count is then CAP, which the report shows as
# more than it).
output_size() {
  local name=$1 label=$2 cap=$3 argv
  read -ra argv <<<"$4"
  # The first bytes past the cap end the pipe, and with it the command.
  { timeout 60 "${argv[@]}" 2>/dev/null || true; } | head -c "$cap" | wc -c >"$results/$name.$label.out"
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
# The JSON objects of the largest relocation file beside the text each tool
# writes for it, and the bytes of each, for the rates of output.
json=relocs-40x8191.dll
row json "$json" full "$nelist $json" nelist-json "$nelist -JSON $json" \
  nepeek "$nepeek $json" nepeek-json "$nepeek -json $json"
for label in full nelist-json nepeek nepeek-json; do
  case $label in
    full) command="$nelist $json" ;;
    nelist-json) command="$nelist -JSON $json" ;;
    nepeek) command="$nepeek $json" ;;
    nepeek-json) command="$nepeek -json $json" ;;
  esac
  output_size json "$label" $((1 << 40)) "$command"
done
# Programs: nelist's -EXPORTS is for libraries, and its listing reads only
# the first 8092 bytes of the imported names, so these rows are nepeek's.
row imports-2500 imports-2500.exe nepeek "$nepeek imports-2500.exe"
row imports-10000 imports-10000.exe nepeek "$nepeek imports-10000.exe"
# What the import names file adds: the report with it and without it, beside
# `cat` of the names file.
row names-10000 names-10000.imp \
  plain "$nepeek imports-10000.exe" nepeek "$nepeek @names-10000.imp imports-10000.exe"

# A million distinct imports: peak memory per import. A run takes most of a
# second (an older build may take several), so there are fewer of them.
saved_warmup=("${warmup[@]}") saved_runs=("${runs[@]}")
warmup=(--warmup 1) runs=(--runs 3) rss_runs=1
row many-imports many-imports-16x65535.exe nepeek "$nepeek many-imports-16x65535.exe"
warmup=("${saved_warmup[@]}") runs=("${saved_runs[@]}") rss_runs=3
# The distinct imports: the lines of the section, after its heading.
"$nepeek" many-imports-16x65535.exe | sed -n '/^Imported references$/,$p' | tail -n +3 | wc -l \
  >"$results/many-imports.imports"

# Segments sharing one block of failing records: the report's size. A build
# that walks the block once per segment writes tens of gigabytes, so its
# size is taken up to a cap and it is not timed.
shared=shared-8000x65535.exe
cap=$((64 << 20))
output_size shared nepeek "$cap" "$nepeek $shared"
if [ -n "$old_nepeek" ]; then
  output_size shared old-nepeek "$cap" "$old_nepeek $shared"
  if [ "$(cat "$results/shared.old-nepeek.out")" -ge "$cap" ]; then unbounded_with_old=shared; fi
fi
row shared $shared nepeek "$nepeek $shared"
echo "$cap" >"$results/output-cap"

python3 "$root/bench/report.py" . "$results"
