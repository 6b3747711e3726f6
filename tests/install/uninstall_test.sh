#!/usr/bin/env bash
# `make install` and `make uninstall` as a user runs them, over a build tree
# that is already built (the install-built step of `make install`): the
# programs are installed stripped, and uninstall removes exactly the files
# that the last install under the same PREFIX and DESTDIR wrote, keeping
# every other file and every other install.
#   uninstall_test.sh SOURCE_DIR BUILD_DIR
set -u
export LC_ALL=C
source "$(dirname "$0")/test_lib.sh"
need make make
need readelf binutils

source_dir=$1 build_dir=$2

# make in the source folder with the build tree as its release tree, apart
# from any make that runs the tests.
run_make() {
    env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make --no-print-directory -C "$source_dir" RELEASE="$build_dir" "$@" \
        >"$scratch/make.out" 2>&1
}

# The files under a folder, by their paths there.
files_under() {
    [[ -d $1 ]] || return 0
    (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort)
}

has_symbols() {
    readelf -S --wide "$1" 2>/dev/null | grep -q ' \.symtab '
}

first=$scratch/first second=$scratch/second stage=$scratch/stage
run_make install-built PREFIX="$first" || { cat "$scratch/make.out" >&2; fail "make install-built PREFIX=$first"; }
installed=$(files_under "$first")
[[ -n $installed ]] || fail "the install writes files"
for tool in $tools; do
    [[ -x $first/bin/$tool ]] || fail "bin/$tool is installed"
    has_symbols "$first/bin/$tool" && fail "bin/$tool is installed stripped"
done
# The same tree under a second prefix, staged under DESTDIR.
run_make install-built PREFIX="$second" DESTDIR="$stage" ||
    { cat "$scratch/make.out" >&2; fail "make install-built with DESTDIR"; }
expect_same "an install staged under DESTDIR writes the same files" "$installed" \
    "$(files_under "$stage$second")"
[[ ! -e $second ]] || fail "a staged install writes nothing outside DESTDIR"

# A file of the user's own in the first prefix, and one that the install
# wrote but was removed since.
mkdir -p "$first/bin" && echo mine >"$first/bin/own-tool"
rm "$first/share/man/man1/nelist.1.gz"

run_make uninstall PREFIX="$first" || { cat "$scratch/make.out" >&2; fail "make uninstall PREFIX=$first"; }
expect_same "uninstall leaves only the files it did not install" "bin/own-tool" "$(files_under "$first")"
expect_same "uninstall keeps the install under another PREFIX and DESTDIR" "$installed" \
    "$(files_under "$stage$second")"

# Another install is found only by its own PREFIX and DESTDIR.
if run_make uninstall PREFIX="$second"; then
    fail "uninstall without the DESTDIR of the install fails"
fi
expect_same "what it says" \
    "uninstall: no install under PREFIX=$second is recorded in $build_dir" "$(head -n 1 "$scratch/make.out")"
if run_make uninstall PREFIX="$first"; then
    fail "a second uninstall of one install fails"
fi
run_make uninstall PREFIX="$second" DESTDIR="$stage" || fail "make uninstall with DESTDIR"
expect_same "uninstall with DESTDIR removes the staged files" "" "$(files_under "$stage")"

finish
