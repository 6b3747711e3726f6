# Shared by the install checks: each check that fails is named on standard
# error with what differed, and the script ends with status 1 after all of
# them have run.

failures=0

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}

# expect_same WHAT EXPECTED ACTUAL: the whole texts are compared.
expect_same() {
    if [[ $2 != "$3" ]]; then
        fail "$1"
        diff -u --label expected --label actual <(printf '%s\n' "$2") <(printf '%s\n' "$3") >&2
    fi
}

# need COMMAND PACKAGE: the checks use the system's own tools.
need() {
    command -v "$1" >/dev/null ||
        { printf 'FAIL: %s is missing (Debian package %s; see .ci/install-deps)\n' "$1" "$2" >&2; exit 1; }
}

# Debian's bash-completion, whose functions the completions use.
bash_completion=/usr/share/bash-completion/bash_completion
need_bash_completion() {
    [[ -f $bash_completion ]] ||
        { printf 'FAIL: %s is missing (Debian package bash-completion)\n' "$bash_completion" >&2; exit 1; }
}

# A scratch folder under the temporary folder, removed when the script ends.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ne-install-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

tools='nelist nepeek'

# The programs are passed as nelist=PROGRAM nepeek=PROGRAM.
declare -A program
read_programs() {
    local arg tool
    for arg in "$@"; do
        program[${arg%%=*}]=${arg#*=}
    done
    for tool in $tools; do
        [[ -x ${program[$tool]-} ]] || { printf 'FAIL: no %s program given\n' "$tool" >&2; exit 1; }
    done
}

# run_tool OUTPUT PROGRAM ARGUMENTS...: stdout, stderr and the exit status of
# one run, as one text.
run_tool() {
    local out=$1
    shift
    local status=0
    "$@" >"$scratch/run.out" 2>"$scratch/run.err" || status=$?
    printf -v "$out" '%s\n--- stderr\n%s\n--- status %d' \
        "$(cat -A "$scratch/run.out")" "$(cat -A "$scratch/run.err")" "$status"
}

finish() {
    if ((failures > 0)); then
        printf '%d check(s) failed\n' "$failures" >&2
        exit 1
    fi
    printf 'all checks passed\n'
}
