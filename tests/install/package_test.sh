#!/usr/bin/env bash
# The Debian packages as `make package` makes them (CPack in the build
# tree), ne-tools and libneformat-dev: their names, their control fields and
# their contents as dpkg-deb shows them; once unpacked with dpkg-deb -x, the
# programs run, and the example program builds against the library and runs.
#   package_test.sh BUILD_DIR VERSION MAKE_SAMPLE nelist=PROGRAM nepeek=PROGRAM
set -u
export LC_ALL=C
source "$(dirname "$0")/test_lib.sh"
source "$(dirname "$0")/library_lib.sh"
need dpkg-deb dpkg
need cpack cmake
need pkg-config pkgconf
need ninja ninja-build

build_dir=$1 version=$2 make_sample=$3
shift 3
read_programs "$@"
architecture=$(dpkg --print-architecture)

out=$scratch/package
if ! (cd "$build_dir" && cpack -G DEB -B "$out") >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "cpack -G DEB"
    finish
fi
deb=$out/ne-tools_${version}_${architecture}.deb
dev_deb=$out/libneformat-dev_${version}_${architecture}.deb
expect_same "the package files" "$(printf '%s\n' "$dev_deb" "$deb")" "$(ls "$out"/*.deb)"

# The control fields, Installed-Size aside (it follows the programs' size).
expect_same "dpkg-deb --info: the control fields" "$(cat <<EOF_CONTROL
Architecture: $architecture
Description: inspect 16-bit segmented (NE) executables of OS/2 1.x and Windows
 Two command-line tools that read the headers and tables of segmented (NE)
 executables: programs, DLLs and drivers of OS/2 1.x and Windows.
 They never change the files they read, and write text.
 .
 nepeek writes a report for people: the header information, the DLLs the
 file calls, the names it exports and a sorted list of the functions it
 imports, imports by ordinal named from built-in tables of 23 system modules
 and from import names files; with -impmake it writes such a file for a DLL.
 .
 nelist writes a tab-separated listing for scripts: header lines, entries,
 segments, CodeView symbols, module references and relocations, or one
 export-database line per named export, the file type or the module
 description.
 .
 Both read damaged and hostile files safely: every read is bounds-checked
 and no offset, count or length taken from a file is trusted.
Maintainer: NE tools project
Package: ne-tools
Priority: optional
Section: utils
Version: $version
EOF_CONTROL
)" "$(dpkg-deb --field "$deb" | grep -v '^Installed-Size:')"
dpkg-deb --field "$deb" Installed-Size | grep -qxE '[0-9]+' || fail "dpkg-deb --info: Installed-Size"
expect_same "dpkg-deb --info: the control members" "control md5sums" \
    "$(dpkg-deb --info "$deb" | awk '$4 == "lines" {print $5}' | paste -sd ' ')"

# The contents: folders and files owned by root, programs executable, the
# pages compressed, the completions where bash-completion looks for them.
expected_contents=$(
    printf '%s\n' 'drwxr-xr-x root/root ./usr/' 'drwxr-xr-x root/root ./usr/bin/'
    for tool in $tools; do printf '%s\n' "-rwxr-xr-x root/root ./usr/bin/$tool"; done
    printf '%s\n' 'drwxr-xr-x root/root ./usr/share/' \
        'drwxr-xr-x root/root ./usr/share/bash-completion/' \
        'drwxr-xr-x root/root ./usr/share/bash-completion/completions/'
    for tool in $tools; do
        printf '%s\n' "-rw-r--r-- root/root ./usr/share/bash-completion/completions/$tool"
    done
    printf '%s\n' 'drwxr-xr-x root/root ./usr/share/man/' 'drwxr-xr-x root/root ./usr/share/man/man1/'
    for tool in $tools; do printf '%s\n' "-rw-r--r-- root/root ./usr/share/man/man1/$tool.1.gz"; done
    printf '%s\n' 'drwxr-xr-x root/root ./usr/share/ne-tools/' \
        '-rw-r--r-- root/root ./usr/share/ne-tools/ne-tools.schema.json'
)
expect_same "dpkg-deb --contents" "$expected_contents" \
    "$(dpkg-deb --contents "$deb" | awk '{print $1, $2, $6}')"

# The development package: its control fields and its contents, each folder
# before what it holds.
expect_same "libneformat-dev: dpkg-deb --info: the control fields" "$(cat <<EOF_CONTROL
Architecture: $architecture
Description: static library and headers to read 16-bit segmented (NE) executables
 The C++20 library under the ne-tools programs: it opens an OS/2 1.x or
 Windows NE executable and decodes its DOS and NE headers, segment table,
 entry table, resident and non-resident names, module references, imported
 names, resources and per-segment relocation records, each table with the
 state of its bytes (whole, cut short, absent, too large, unreadable). Every
 read goes through one bounds-checked reader, and no offset, count or length
 taken from the file is trusted. It also names imports by ordinal of 23
 OS/2 and Windows system modules from built-in tables.
 .
 The package holds libneformat.a, its headers, a pkg-config file (neformat)
 and a CMake package (find_package(neformat), target neformat::neformat).
Maintainer: NE tools project
Package: libneformat-dev
Priority: optional
Section: libdevel
Version: $version
EOF_CONTROL
)" "$(dpkg-deb --field "$dev_deb" | grep -v '^Installed-Size:')"
expect_same "libneformat-dev: dpkg-deb --info: the control members" "control md5sums" \
    "$(dpkg-deb --info "$dev_deb" | awk '$4 == "lines" {print $5}' | paste -sd ' ')"
expected_dev_contents=$(library_files "$build_dir" | awk '{
    n = split($0, part, "/")
    folder = "./usr/"
    if (!shown[folder]++) print "drwxr-xr-x root/root " folder
    for (i = 1; i < n; i++) {
        folder = folder part[i] "/"
        if (!shown[folder]++) print "drwxr-xr-x root/root " folder
    }
    print "-rw-r--r-- root/root ./usr/" $0
}')
expect_same "libneformat-dev: dpkg-deb --contents" "$expected_dev_contents" \
    "$(dpkg-deb --contents "$dev_deb" | awk '{print $1, $2, $6}')"

# Unpacked, the programs run and write what the built ones write; the
# pages are the built pages, compressed with gzip -9n.
root=$scratch/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
work=$scratch/work
mkdir -p "$work"
"$make_sample" "$work/sample.dll" "$work/sampleap.exe" ||
    fail "the fixtures are written"
cd "$work" || exit 1
for tool in $tools; do
    for args in "sample.dll" "sampleap.exe" ""; do
        run_tool built "${program[$tool]}" $args
        run_tool unpacked "$root/usr/bin/$tool" $args
        expect_same "unpacked $tool $args writes what the built one writes" "$built" "$unpacked"
    done
    page=$root/usr/share/man/man1/$tool.1.gz
    gzip -dc "$page" | cmp -s - "$build_dir/man/$tool.1" || fail "$tool.1.gz holds the built page"
    read -r -a header < <(od -An -tu1 -N10 "$page")
    expect_same "$tool.1.gz: gzip -9n header" "31 139 8 0 0 0 0 0 2" "${header[*]:0:9}"
done
run_tool built "${program[nelist]}" -EXPORTS sample.dll
run_tool unpacked "$root/usr/bin/nelist" -EXPORTS sample.dll
expect_same "unpacked nelist -EXPORTS writes what the built one writes" "$built" "$unpacked"

# Unpacked on its own, the development package is a tree that the example
# builds against, both ways, wherever it lies.
dev_root=$scratch/dev-root
dpkg-deb -x "$dev_deb" "$dev_root" || fail "dpkg-deb -x libneformat-dev"
check_installed_library "$dev_root/usr" "$(cache_value "$build_dir" CMAKE_HOME_DIRECTORY)/examples/list_exports.cpp"

finish
