#!/usr/bin/env bash
# `cmake --install` into a temporary prefix, the way `make install PREFIX=`
# runs it: the files land where a user's system looks for them (the tools'
# and the library's), the installed programs work and write what the built
# ones write, the manual pages are found through MANPATH and render without
# warnings, and bash-completion loads the completions on demand from the
# prefix. library_test.sh builds a program with the installed library.
#   install_test.sh BUILD_DIR MAKE_SAMPLE nelist=PROGRAM nepeek=PROGRAM
set -u
export LC_ALL=C
source "$(dirname "$0")/test_lib.sh"
source "$(dirname "$0")/library_lib.sh"
need man man-db
need_bash_completion

build_dir=$1 make_sample=$2
shift 2
read_programs "$@"

prefix=$scratch/prefix
if ! cmake --install "$build_dir" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    fail "cmake --install $build_dir --prefix $prefix"
    finish
fi

expected_files=$({
    for tool in $tools; do
        printf '%s\n' "bin/$tool" "share/bash-completion/completions/$tool" "share/man/man1/$tool.1.gz"
    done
    echo share/ne-tools/ne-tools.schema.json
    library_files "$build_dir"
} | sort)
expect_same "the installed files" "$expected_files" \
    "$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)"
for tool in $tools; do
    [[ -x $prefix/bin/$tool ]] || fail "bin/$tool is executable"
done

# The installed programs write what the built ones write, byte for byte,
# from another folder.
work=$scratch/work
mkdir -p "$work"
"$make_sample" "$work/sample.dll" "$work/sampleap.exe" ||
    fail "the fixtures are written"
cd "$work" || exit 1
same_as_built() {
    local tool=$1
    shift
    local built installed
    run_tool built "${program[$tool]}" "$@"
    run_tool installed "$prefix/bin/$tool" "$@"
    expect_same "installed $tool $* writes what the built one writes" "$built" "$installed"
}
for args in "sample.dll" "-EXPORTS sample.dll" "-MAGIC sample.dll" "-DESCRIPTION sample.dll" \
    "-RESOURCES sample.dll" "-DISASSEMBLE sample.dll" "sampleap.exe" "-EXPORTS sampleap.exe" ""; do
    same_as_built nelist $args
done
for args in "sample.dll" "-resources sample.dll" "sampleap.exe" "-impmake sample.dll" ""; do
    same_as_built nepeek $args
done
# The round trip of an import names file: made from the DLL, read back with
# '@' for the program that imports from it, whose imports by ordinal of
# SAMPLE then have names.
"$prefix/bin/nepeek" -impmake sample.dll >sample.imp
run_tool actual "$prefix/bin/nepeek" @sample.imp sampleap.exe
expect_same "nepeek @sample.imp sampleap.exe" "$(sed 's/$/$/' <<'EOF_REPORT'
NEPEEK: 4.0


Dump of the .EXE file -- sampleap.exe

Header information

Target operating system................Windows
Initial CS:IP..........................#0001:0020
Initial SS:SP..........................#0002:0100
Initial DS.............................#0002
Initial heap size......................1024 bytes (0x0400)
Initial stack size.....................4096 bytes (0x1000)
Automatic data segment.................Multiple

DLLs called by this program

   KERNEL
   USER
   SAMPLE


Imported references

   GETVERSION (KERNEL.3)
   LOCALALLOC (KERNEL.5)
   MESSAGEBOX (USER.1)
   PostQuitMessage
   SampleInit (SAMPLE.2)
   SampleWork (SAMPLE.3)
EOF_REPORT
)
--- stderr

--- status 0" "$actual"

# The manual pages as `man TOOL` finds them under the prefix.
for tool in $tools; do
    found=$(MANPATH=$prefix/share/man MAN_DISABLE_SECCOMP=1 man -w "$tool" 2>&1)
    expect_same "man -w $tool" "$prefix/share/man/man1/$tool.1.gz" "$found"
    status=0
    MANPATH=$prefix/share/man MANWIDTH=80 MAN_DISABLE_SECCOMP=1 man --warnings "$tool" \
        >"$scratch/page.txt" 2>"$scratch/page.err" || status=$?
    expect_same "man $tool renders without warnings" "status 0" "$(cat "$scratch/page.err")status $status"
done

# bash-completion finds the completions of the prefix on demand, as it
# does for /usr/local and /usr, through XDG_DATA_DIRS.
for tool in $tools; do
    loaded=$(BASH_COMPLETION_USER_DIR=$scratch/no-user-completions XDG_DATA_DIRS=$prefix/share bash -c '
        source "$1" || exit 1
        __load_completion "$2" && complete -p "$2"
    ' _ "$bash_completion" "$tool" 2>&1)
    expect_same "bash-completion loads the completion of $tool from the prefix" \
        "complete -F _$tool $tool" "$loaded"
done

finish
