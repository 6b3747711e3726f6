#!/usr/bin/env bash
# .ci/install-deps, the check that make runs before each target, against
# stubs of dpkg-query, apt-get, sudo and id put first on PATH: it installs
# exactly the packages of the target's set that dpkg does not report as
# installed, says so on one line, and when it cannot install prints the
# apt-get line to run. Nothing is installed for real.
#   install_deps_test.sh SOURCE_DIR
set -u
export LC_ALL=C
source "$(dirname "$0")/test_lib.sh"
need make make

source_dir=$1
install_deps=$source_dir/.ci/install-deps

# The stubs. dpkg-query writes its format for each package, as installed
# unless STUB_MISSING (unknown to dpkg) or STUB_REMOVED (only its
# configuration files left) names it; apt-get records its arguments and
# fails the install when STUB_APT_FAILS is set; sudo works without a
# password when STUB_SUDO=yes; id -u prints STUB_UID. Every call is logged.
bin=$scratch/bin calls=$scratch/calls
mkdir -p "$bin"
cat >"$bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
echo dpkg-query >>"$STUB_CALLS"
format=${2#-f=} status=0
for p in "${@:3}"; do
    if [[ " ${STUB_MISSING-} " == *" $p "* ]]; then
        echo "dpkg-query: no packages found matching $p" >&2
        status=1
        continue
    fi
    state=installed
    [[ " ${STUB_REMOVED-} " == *" $p "* ]] && state=config-files
    line=${format//'${Package}'/$p}
    printf '%b' "${line//'${db:Status-Status}'/$state}"
done
exit $status
EOF
cat >"$bin/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "DEBIAN_FRONTEND=${DEBIAN_FRONTEND-} apt-get $*" >>"$STUB_CALLS"
if [[ -n ${STUB_APT_FAILS-} && $* == *install* ]]; then
    echo "E: Unable to locate package ${!#}" >&2
    exit 100
fi
EOF
cat >"$bin/sudo" <<'EOF'
#!/usr/bin/env bash
[[ ${STUB_SUDO-} == yes ]] || { echo "sudo: a password is required" >&2; exit 1; }
[[ $* == "-n true" ]] && exit 0
echo "sudo $1 $2" >>"$STUB_CALLS"
exec "$@"
EOF
cat >"$bin/id" <<'EOF'
#!/usr/bin/env bash
[[ $1 == -u ]] && echo "$STUB_UID"
EOF
chmod +x "$bin"/*

# result_of VAR=VALUE... -- COMMAND...: the stubs' settings, then stdout,
# stderr, the exit status and the stubs' calls of one run, as one text.
result_of() {
    local settings=()
    while [[ $1 != -- ]]; do settings+=("$1"); shift; done
    shift
    : >"$calls"
    local status=0
    # Without the make that may run the tests, a make run here is a top one.
    env -u MAKELEVEL -u MAKEFLAGS -u MFLAGS PATH="$bin:$PATH" STUB_CALLS="$calls" STUB_UID=0 "${settings[@]}" "$@" \
        >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
    printf '%s\n--- stderr\n%s\n--- status %d\n--- calls\n%s' \
        "$(cat "$scratch/out")" "$(sed -E 's/Makefile:[0-9]+/Makefile:N/' "$scratch/err")" \
        "$status" "$(cat "$calls")"
}

# installs AS WHY PACKAGES...: the text of a run that installs PACKAGES for
# WHY, as root or through sudo (AS: root or sudo).
installs() {
    local as=$1 why=$2 sudo_call=""
    shift 2
    [[ $as == sudo ]] && sudo_call=$'\nsudo env DEBIAN_FRONTEND=noninteractive'
    printf '%s\n--- stderr\n\n--- status 0\n--- calls\ndpkg-query%s\n%s%s\n%s' \
        "install-deps: installing $* for $why" "$sudo_call" \
        "DEBIAN_FRONTEND=noninteractive apt-get -qq update" "$sudo_call" \
        "DEBIAN_FRONTEND=noninteractive apt-get -qq install -y $*"
}
nothing=$'\n--- stderr\n\n--- status 0\n--- calls\ndpkg-query'

expect_same "demo, root, cmake missing: installs cmake" \
    "$(installs root "make demo" cmake)" "$(result_of STUB_MISSING=cmake -- bash "$install_deps" demo)"
expect_same "demo, root, the fuzzing and packaging tools missing: installs nothing" \
    "$nothing" "$(result_of "STUB_MISSING=clang llvm-14 dpkg-dev hyperfine" -- bash "$install_deps" demo)"
expect_same "fuzz, root, clang missing: installs clang" \
    "$(installs root "make fuzz" clang)" "$(result_of STUB_MISSING=clang -- bash "$install_deps" fuzz)"
expect_same "no set (CI's): what test and fuzz need, each package once" \
    "$(installs root "make test and make fuzz" cmake man-db clang)" \
    "$(result_of "STUB_MISSING=clang man-db cmake" -- bash "$install_deps")"
expect_same "bench: a removed package whose configuration is left is installed again" \
    "$(installs root "make bench" libcapstone-dev hyperfine)" \
    "$(result_of STUB_REMOVED=libcapstone-dev STUB_MISSING=hyperfine -- bash "$install_deps" bench)"
expect_same "test, not root, sudo without a password: installs through sudo" \
    "$(installs sudo "make test" bash-completion)" \
    "$(result_of STUB_UID=1000 STUB_SUDO=yes STUB_MISSING=bash-completion -- bash "$install_deps" test)"
expect_same "everything present, not root, no sudo: nothing to do, quietly" \
    "$nothing" "$(result_of STUB_UID=1000 -- bash "$install_deps" demo test install package bench fuzz)"

line="install-deps: make demo needs cmake ninja-build, and installing needs root or sudo;"
line+=" as root, run: apt-get install cmake ninja-build"
expect_same "demo, not root, no usable sudo: the apt-get line to run" \
    "$(printf '\n--- stderr\n%s\n--- status 1\n--- calls\ndpkg-query' "$line")" \
    "$(result_of STUB_UID=1000 "STUB_MISSING=ninja-build cmake" -- bash "$install_deps" demo)"
expect_same "make demo stops at that check, before building anything" \
    "$(printf '\n--- stderr\n%s\n%s\n--- status 2\n--- calls\ndpkg-query' "$line" \
        "make: *** [Makefile:N: deps-demo] Error 1")" \
    "$(result_of STUB_UID=1000 "STUB_MISSING=ninja-build cmake" -- \
        make -s --no-print-directory -C "$source_dir" demo BUILD="$scratch/build")"
[[ -e $scratch/build ]] && fail "make demo made its build folder after the failed check"

expect_same "apt-get fails: its message, then the line to run by hand" \
    "$(printf '%s\n--- stderr\n%s\n%s\n--- status 1\n--- calls\ndpkg-query\n%s\n%s' \
        "install-deps: installing libgtest-dev for make install" \
        "E: Unable to locate package libgtest-dev" \
        "install-deps: apt-get failed; to install by hand, run as root: apt-get install libgtest-dev" \
        "DEBIAN_FRONTEND=noninteractive apt-get -qq update" \
        "DEBIAN_FRONTEND=noninteractive apt-get -qq install -y libgtest-dev")" \
    "$(result_of STUB_MISSING=libgtest-dev STUB_APT_FAILS=yes -- bash "$install_deps" install)"

expect_same "an unknown set" \
    "$(printf '\n--- stderr\n%s\n--- status 1\n--- calls\n' \
        "install-deps: unknown set tests (demo install package test bench fuzz)")" \
    "$(result_of -- bash "$install_deps" tests)"

finish
