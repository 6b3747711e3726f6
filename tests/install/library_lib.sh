# Shared by the checks of the installed library (after test_lib.sh): the
# files it installs, the example program built against an installed tree as
# a user builds it (through pkg-config, and through CMake's find_package),
# and what the example writes.

# cache_value BUILD_DIR NAME: a value of the build tree's CMake cache.
cache_value() {
    sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# library_files BUILD_DIR: the files the library installs under a prefix,
# sorted: every header of neformat/, the io/ header they include, the
# archive and the descriptions of pkg-config and CMake.
library_files() {
    local source_dir config
    source_dir=$(cache_value "$1" CMAKE_HOME_DIRECTORY)
    config=$(cache_value "$1" CMAKE_BUILD_TYPE)
    {
        (cd "$source_dir" && find neformat -maxdepth 1 -name '*.h') | sed 's|^|include/|'
        printf '%s\n' include/io/input_file.h lib/libneformat.a lib/pkgconfig/neformat.pc \
            lib/cmake/neformat/neformat-config.cmake lib/cmake/neformat/neformat-config-version.cmake \
            lib/cmake/neformat/neformat-targets.cmake "lib/cmake/neformat/neformat-targets-${config,,}.cmake"
    } | sort
}

# Flags for the compiler and linker that a build against the library needs
# beyond its own: the sanitizer build's archive needs the sanitizers' run
# time.
example_flags=${NE_EXAMPLE_FLAGS-}

# build_with_pkg_config PREFIX PROGRAM: the example compiled and linked with
# the flags of PREFIX's neformat.pc, found through PKG_CONFIG_PATH.
build_with_pkg_config() {
    local prefix=$1 out=$2 source=$3 flags
    flags=$(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --cflags --libs neformat 2>&1)
    expect_same "pkg-config --cflags --libs neformat finds the headers and the archive under $prefix" \
        "-I$prefix/lib/pkgconfig/../../include -L$prefix/lib/pkgconfig/../../lib -lneformat " "$flags"
    # shellcheck disable=SC2086 # the flags are words
    if ! c++ -std=c++20 $example_flags "$source" $flags -o "$out" >"$scratch/build.log" 2>&1; then
        cat "$scratch/build.log" >&2
        fail "c++ list_exports.cpp \$(pkg-config --cflags --libs neformat) with the tree at $prefix"
    fi
}

# build_with_cmake PREFIX PROGRAM: the example built by a project of its own
# that finds the package under PREFIX alone (no system folders, no
# registry) and links neformat::neformat.
build_with_cmake() {
    local prefix=$1 out=$2 source=$3 project
    project=$(mktemp -d "$scratch/cmake-user.XXXXXX")
    cat >"$project/CMakeLists.txt" <<EOF_PROJECT
cmake_minimum_required(VERSION 3.25)
project(list_exports_user LANGUAGES CXX)
find_package(neformat 1.0 REQUIRED)
add_executable(list_exports "$source")
target_link_libraries(list_exports PRIVATE neformat::neformat)
EOF_PROJECT
    if ! { cmake -S "$project" -B "$project/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
        -DCMAKE_CXX_FLAGS="$example_flags" && ninja -C "$project/build"; } >"$scratch/build.log" 2>&1; then
        cat "$scratch/build.log" >&2
        fail "a CMake project with find_package(neformat) and the tree at $prefix"
        return
    fi
    expect_same "find_package(neformat) finds the package under $prefix" \
        "$prefix/lib/cmake/neformat" "$(cache_value "$project/build" neformat_DIR)"
    cp "$project/build/list_exports" "$out"
}

# check_example WHAT PROGRAM: what the example writes, run in the current
# folder, which holds the samples of make_sample (sample.dll, sampleap.exe):
# the exports and then the imports of each, and the failures.
check_example() {
    local what=$1 example=$2 args expected actual
    [[ -x $example ]] || { fail "$what: the program is built"; return; }
    printf 'hello\n' >notes.txt
    while IFS='|' read -r args expected; do
        run_tool actual "$example" $args
        expect_same "$what $args" "$(printf '%b' "$expected")" "$actual"
    done <<'EOF_CASES'
sample.dll|WEP$\nSampleInit$\nSampleWork$\nKERNEL.5 LOCALALLOC$\nKERNEL GetVersion$\n--- stderr\n\n--- status 0
sampleap.exe|KERNEL.3 GETVERSION$\nKERNEL.5 LOCALALLOC$\nUSER.1 MESSAGEBOX$\nUSER PostQuitMessage$\nSAMPLE.2$\nSAMPLE.3$\n--- stderr\n\n--- status 0
notes.txt|\n--- stderr\nnotes.txt: not an NE executable$\n--- status 1
missing.dll|\n--- stderr\nmissing.dll: No such file or directory$\n--- status 1
|\n--- stderr\nusage: list_exports FILE$\n--- status 2
EOF_CASES
}

# check_installed_library PREFIX SOURCE: the example built against the tree
# at PREFIX both ways, and each installed header compiled alone, so that
# none includes a header the tree does not hold.
check_installed_library() {
    local prefix=$1 source=$2 header failed
    build_with_pkg_config "$prefix" "$scratch/list_exports.pkg-config" "$source"
    check_example "list_exports built with pkg-config" "$scratch/list_exports.pkg-config"
    build_with_cmake "$prefix" "$scratch/list_exports.cmake" "$source"
    check_example "list_exports built with find_package" "$scratch/list_exports.cmake"
    # One compiler at a time per processor; each names the header it failed on.
    failed=$(cd "$prefix/include" && find . -name '*.h' | sed 's|^\./||' | sort |
        xargs -P "$(nproc)" -I'{}' sh -c '
            printf "#include \"%s\"\n" "$1" | c++ -std=c++20 -fsyntax-only -I. -x c++ - >&2 ||
                printf "%s\n" "$1"' _ '{}')
    for header in $failed; do
        fail "$header compiles alone against the tree at $prefix"
    done
}
