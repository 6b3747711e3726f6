#!/usr/bin/env bash
# Every command the README shows ("    $ COMMAND" lines) runs as a user would
# run it, in order, in a folder holding the samples that make demo writes
# (also under dlls/), with the built tools first on PATH. Each must end with
# status 0, and where the README shows the output below a command, the
# output must be exactly that.
#
#   readme_test.sh README make_sample=PROGRAM nelist=PROGRAM nepeek=PROGRAM
set -u
here=$(dirname "$0")
# shellcheck source=test_lib.sh
source "$here/test_lib.sh"

readme=$1
shift
declare -A given
for arg in "$@"; do given[${arg%%=*}]=${arg#*=}; done
need parallel parallel
need gzip gzip
need jq jq

work=$scratch/work
mkdir -p "$work/dlls" "$scratch/bin" "$scratch/home"
ln -s "${given[nelist]}" "$scratch/bin/nelist"
ln -s "${given[nepeek]}" "$scratch/bin/nepeek"
(cd "$work" && "${given[make_sample]}" sample.dll sampleap.exe samplelf.dll) || fail "make_sample"
cp "$work"/sample*.* "$work/dlls/"

# The commands and the output each shows, in README order: a command line,
# then its indented lines up to a blank line or the next command.
commands=()
outputs=()
while IFS= read -r line; do
    if [[ $line == '    $ '* ]]; then
        commands+=("${line#'    $ '}")
        outputs+=("")
    elif [[ ${#commands[@]} -gt 0 && $line == '    '* && -z ${ended-} ]]; then
        outputs[-1]+="${line#'    '}"$'\n'
    fi
    if [[ $line == '    $ '* ]]; then ended=; elif [[ $line != '    '* ]]; then ended=1; fi
done <"$readme"
[[ ${#commands[@]} -gt 5 ]] || fail "the README shows ${#commands[@]} commands"

for i in "${!commands[@]}"; do
    command=${commands[$i]}
    status=0
    (cd "$work" && env -u HOSTS HOME="$scratch/home" PATH="$scratch/bin:$PATH" \
        bash -c "$command" </dev/null >"$scratch/out" 2>"$scratch/err") || status=$?
    if [[ $status -ne 0 ]]; then
        fail "README command ended with status $status: $command"
        cat "$scratch/err" >&2
    fi
    if [[ -n ${outputs[$i]} ]]; then
        expect_same "the output the README shows for: $command" "${outputs[$i]%$'\n'}" "$(cat "$scratch/out")"
    fi
done

printf '%d README commands run\n' "${#commands[@]}"
[[ $failures -eq 0 ]]
