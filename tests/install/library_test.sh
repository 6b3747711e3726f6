#!/usr/bin/env bash
# The NE library as a user meets it after `make install`: the example
# program (examples/list_exports.cpp) built against the installed tree
# through pkg-config and through find_package(neformat), each build writing
# what the example writes for the samples. The tree is installed under a
# prefix the build was not configured with and then moved, so that both
# descriptions of the library are shown to find it from where they are.
# The example as the project builds it is checked the same way.
#   library_test.sh BUILD_DIR MAKE_SAMPLE LIST_EXPORTS
set -u
export LC_ALL=C
source "$(dirname "$0")/test_lib.sh"
source "$(dirname "$0")/library_lib.sh"
need pkg-config pkgconf
need cmake cmake
need ninja ninja-build

build_dir=$1 make_sample=$2 built_example=$3
example_source=$(cache_value "$build_dir" CMAKE_HOME_DIRECTORY)/examples/list_exports.cpp

work=$scratch/work
mkdir -p "$work"
"$make_sample" "$work/sample.dll" "$work/sampleap.exe" || fail "the fixtures are written"
cd "$work" || exit 1

check_example "list_exports as the project builds it" "$built_example"

installed=$scratch/installed
if ! cmake --install "$build_dir" --prefix "$installed" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    fail "cmake --install $build_dir --prefix $installed"
    finish
fi
moved=$scratch/moved
mv "$installed" "$moved"
check_installed_library "$moved" "$example_source"

finish
