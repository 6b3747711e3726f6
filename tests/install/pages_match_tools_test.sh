#!/usr/bin/env bash
# The manual pages, the completions and the programs agree: every switch a
# page documents is one that --help lists, that the completion offers and
# that the program accepts, --version names the build's version, and the
# output examples of the pages are what the programs write for the bundled
# sample.
#   pages_match_tools_test.sh PAGE_DIR COMPLETION_DIR MAKE_SAMPLE VERSION nelist=PROGRAM nepeek=PROGRAM
set -u
export LC_ALL=C
source "$(dirname "$0")/test_lib.sh"
need man man-db
need jq jq
need_bash_completion

page_dir=$1 completion_dir=$2 make_sample=$3 version=$4
shift 4
read_programs "$@"

"$make_sample" "$scratch/sample.dll" || fail "make_sample writes the sample"

# The switches of a page: the tags of its OPTIONS section that begin with
# '-', the file arguments "-" and (nelist's) "--" among them.
documented_switches() {
    MANWIDTH=200 MAN_DISABLE_SECCOMP=1 man -l "$page_dir/$1.1" 2>/dev/null |
        sed -n '/^OPTIONS$/,/^[A-Z]/p' | grep -E '^       -' | awk '{print $1}' | sort
}

# The switches of --help: the first words of its lines of options.
help_switches() {
    "${program[$1]}" --help | grep -E '^  -' | awk '{print $1}' | sort
}

# The options of --help (those of '-', '@' and '%') that no example line
# follows: a line indented by 19 blanks that runs the tool.
switches_without_example() {
    "${program[$1]}" --help | awk -v tool="$1" '
        /^  [-@%]/ { if (name != "" && !example) print name; name = $1; example = 0; next }
        name != "" && /^                   / && index($0, tool " ") { example = 1 }
        /^$/ { if (name != "" && !example) print name; name = "" }'
}

# What the completion offers for a lone '-', as readline lists it.
offered_switches() {
    bash -c '
        source "$1" && source "$2/$3" || exit 1
        COMP_WORDS=("$3" -) COMP_CWORD=1 COMP_LINE="$3 -" COMP_POINT=${#COMP_LINE} COMP_TYPE=63
        "_$3" "$3" - "$3"
        printf "%s\n" "${COMPREPLY[@]}"
    ' _ "$bash_completion" "$completion_dir" "$1" | sort
}

run_tool nelist_usage "${program[nelist]}"
[[ $nelist_usage == NELIST\ displays*'--- status 1' ]] || fail "nelist alone writes its usage and fails"
for tool in $tools; do
    documented=$(documented_switches "$tool")
    [[ -n $documented ]] || fail "$tool.1 documents switches"
    expect_same "$tool --help lists the switches its page documents" "$documented" "$(help_switches "$tool")"
    expect_same "$tool --help gives each option an example" "" "$(switches_without_example "$tool")"
    # The file arguments "-" and "--" are not offered where a switch is typed.
    expect_same "$tool: the completion offers the switches the page documents" \
        "$(grep -vxE -e '--?' <<<"$documented")" "$(offered_switches "$tool")"

    # Each documented switch alone: nelist writes its usage text without a
    # file, as with no arguments, and fails; nepeek asks for the file name.
    # An unknown switch would give "Unknown command switch" there.
    # nepeek's -extract takes its directory first, and -json sends every
    # message to standard error, as nelist's -JSON does its usage text.
    for switch in $(grep -vxE -e '--?|--help|--version' <<<"$documented"); do
        case $tool:$switch in
            nepeek:-extract) run_tool actual "${program[$tool]}" "$switch" "$scratch/out" ;;
            *) run_tool actual "${program[$tool]}" "$switch" ;;
        esac
        case $tool:$switch in
            nelist:-JSON) expected=$'\n--- stderr\n'"${nelist_usage%%$'\n--- stderr'*}"$'\n--- status 1' ;;
            nelist:*) expected=$nelist_usage ;;
            nepeek:-json) expected=$'\n--- stderr\nFatal error: No .EXE was specified to be dumped.$\n--- status 1' ;;
            nepeek:*) expected=$'Fatal error: No .EXE was specified to be dumped.$\n--- stderr\n\n--- status 1' ;;
        esac
        expect_same "$tool accepts $switch" "$expected" "$actual"
    done

    run_tool actual "${program[$tool]}" --version
    expect_same "$tool --version" "$tool (NE tools) $version\$"$'\n--- stderr\n\n--- status 0' "$actual"
    # --help: the summary on standard output, its synopsis with Unix paths,
    # and where the manual page is; it answers wherever it stands.
    run_tool actual "${program[$tool]}" --help
    [[ $actual == "Usage: $tool "*$'\n--- stderr\n\n--- status 0' ]] ||
        fail "$tool --help writes its summary to standard output and succeeds"
    [[ $actual != *'\'* && $actual == *"man $tool"* ]] ||
        fail "$tool --help shows Unix paths and names the manual page"
    run_tool after "${program[$tool]}" sample.dll --help
    expect_same "$tool sample.dll --help" "$actual" "$after"
done

# The example lines of nelist's OUTPUT section, each a line that nelist
# writes for the sample (the entry names' padding aside): of the listing,
# the export lines, the resource section or the disassembly.
(cd "$scratch" && for mode in "" -EXPORTS -RESOURCES -DISASSEMBLE; do
    "${program[nelist]}" -NOBANNER $mode sample.dll
done) 2>/dev/null | sed 's/ *$//' >"$scratch/listing.txt"
# Each example line after the title of the subsection it stands in and a
# unit separator, the roff escapes for a hyphen undone.
sed -n '/^\.SH OUTPUT/,/^\.SH [^O]/p' "$page_dir/nelist.1" |
    awk '/^\.SS / {title = substr($0, 5)} /^\.EX/ {on = 1; next} /^\.EE/ {on = 0}
         on && !/^\./ {print title "\037" $0}' | sed 's/\\-/-/g' >"$scratch/examples.txt"
while IFS= read -r title; do
    title=${title//\\-/-}
    grep -qF -- "$title"$'\037' "$scratch/examples.txt" ||
        fail "nelist.1 shows an example line of its section $title"
done < <(sed -n 's/^\.SS \(begin .*\)/\1/p' "$page_dir/nelist.1")
while IFS= read -r line; do
    line=${line#*$'\037'}
    grep -qxF -- "$line" "$scratch/listing.txt" ||
        fail "nelist.1's example line is one nelist writes for the sample: $(cat -A <<<"$line")"
done <"$scratch/examples.txt"

# nepeek's page shows the import names file that -impmake writes for the
# sample, up to its two closing empty lines.
example=$(sed -n '/^\.SH IMPORT NAMES FILES/,/^\.SH/p' "$page_dir/nepeek.1" |
        sed -n '/^\.EX/,/^\.EE/{/^\./d;p}' | sed 's/\\-/-/g')
    written=$(cd "$scratch" && "${program[nepeek]}" -impmake sample.dll)
expect_same "nepeek.1's import names file is the one -impmake writes for the sample" \
    "$example" "$written"

# The commands of each page's EXAMPLES run as shown, in a folder that holds
# the files they name: the sample DLL, a program that imports from it
# (app.exe) and a folder tree of both (dlls).
examples=$scratch/examples
mkdir -p "$examples/dlls/sub"
"$make_sample" "$examples/sample.dll" "$examples/app.exe" &&
    cp "$examples/sample.dll" "$examples/dlls/sample.dll" &&
    cp "$examples/sample.dll" "$examples/dlls/sub/other.dll" &&
    cp "$examples/app.exe" "$examples/dlls/app.exe" || fail "the example files are written"
tool_path=$(dirname "${program[nelist]}"):$(dirname "${program[nepeek]}")
for tool in $tools; do
    # Each .EX block of EXAMPLES as a shell script, the roff escapes undone.
    rm -f "$scratch"/block.*
    sed -n '/^\.SH EXAMPLES/,/^\.SH SEE/p' "$page_dir/$tool.1" |
        awk -v out="$scratch/block." '/^\.EX/ {n++; on=1; next} /^\.EE/ {on=0} on && !/^\./ {print > (out n)}'
    for block in "$scratch"/block.*; do
        [[ -f $block ]] || { fail "$tool.1 has examples"; break; }
        sed -i 's/\\-/-/g; s/\\e/\\/g; s/\\(aq/'"'"'/g' "$block"
        first=$(head -n 1 "$block")
        # Command files shown in a page are text, not commands.
        [[ $first == '!'* ]] && continue
        # Commands of the tool itself each succeed; a pipeline over a folder
        # tree is judged by what it writes (xargs tells of the programs in
        # the tree, which have no export lines, with status 123).
        shell=(sh -e)
        [[ $first == "$tool "* ]] || shell=(sh)
        status=0
        (cd "$examples" && PATH=$tool_path:$PATH "${shell[@]}" "$block") >"$scratch/example.out" 2>&1 ||
            status=$?
        if ((status != 0)); then
            fail "$tool.1's example runs: $first"
            cat "$block" "$scratch/example.out" >&2
        fi
    done
done

# The export database of the folder tree: the export lines of each library,
# in the order of their names.
expected_database=$(cd "$examples" &&
    for dll in "$PWD/dlls/sample.dll" "$PWD/dlls/sub/other.dll"; do
        "${program[nelist]}" -NOBANNER -EXPORTS "$dll"
    done)
expect_same "nelist.1's export database of a folder tree" "$expected_database" \
    "$(cat "$examples/exports.dat" 2>&1)"

finish
