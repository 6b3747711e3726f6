#!/usr/bin/env bash
# The bash completions of both tools, run with Debian's bash-completion:
# what each function offers for a line (the words split as readline splits
# them), and what a line typed with TAB into an interactive bash becomes.
#   completion_test.sh COMPLETION_DIR
set -u
export LC_ALL=C
source "$(dirname "$0")/test_lib.sh"
need_bash_completion
need script bsdutils

completion_dir=$1

# The folder the lines are completed in.
files=$scratch/files
mkdir -p "$files/sub"
touch "$files"/{sample.dll,prog.exe,opts.cmd,kernel.imp,-odd.exe} "$files/sub/inner.imp"
cd "$files" || exit 1
export NE_TEST_OPTS=-impmake ne_test_lower=-impmake

source "$bash_completion"
for tool in $tools; do
    source "$completion_dir/$tool"
done

# compopt outside of readline: record what the functions ask of it.
compopt() {

    while (($#)); do
        local flag=$1 name=$2
        shift 2
        case $flag in
            -o) completion_options[$name]=1 ;;
            +o) unset "completion_options[$name]" ;;
        esac
    done
}

# The words of LINE as readline gives them to a completion function: runs
# of COMP_WORDBREAKS characters are words of their own; the cursor is at the
# end of the line.
split_line() {
    local line=$1 i c word= kind=
    COMP_WORDS=()
    for ((i = 0; i < ${#line}; i++)); do
        c=${line:i:1}
        if [[ $c == [[:blank:]] ]]; then
            [[ -n $kind ]] && COMP_WORDS+=("$word")
            word= kind=
        elif [[ $COMP_WORDBREAKS == *"$c"* ]]; then
            [[ $kind == word ]] && { COMP_WORDS+=("$word"); word=; }
            word+=$c kind=break
        else
            [[ $kind == break ]] && { COMP_WORDS+=("$word"); word=; }
            word+=$c kind=word
        fi
    done
    COMP_WORDS+=("$word")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line COMP_POINT=${#line}
}

# offers LINE COMP_TYPE: the sorted offers, and the readline options asked
# for after a '|'.
offers() {
    declare -gA completion_options=()
    COMPREPLY=()
    COMP_TYPE=$2
    split_line "$1"
    local tool=${COMP_WORDS[0]}
    "_$tool" "$tool" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local sorted
    sorted=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')
    printf '%s |%s' "$sorted" "$(printf ' %s' "${!completion_options[@]}" | tr ' ' '\n' | sort | paste -sd ' ')"
}

check_offers() {
    local line=$1 type=$2 expected=$3
    expect_same "offers for \"$line\" (COMP_TYPE $type)" "$expected" "$(offers "$line" "$type")"
}

all_files='-odd.exe kernel.imp opts.cmd prog.exe sample.dll sub'
tab=$'\t'
while IFS=$'\t' read -r line type expected; do
    [[ -z $line || $line == '#'* ]] && continue
    check_offers "$line" "$type" "$expected"
done <<EOF_CASES
# line	COMP_TYPE	offers | readline options
nelist -	9	--help --version -ASSUME -CVBLANKS -DESCRIPTION -DISASSEMBLE -EXPORTS -JSON -LFANEW -MAGIC -NOBANNER -NORELOC -RESOURCES -VERBOSE |
nelist --	9	--help --version |
nelist --h	9	--help |
nelist --v	9	--version |
nelist -d	9	-DESCRIPTION -DISASSEMBLE |
nelist -Dis	9	-DISASSEMBLE |
nelist -res	9	-RESOURCES |
nelist -n	9	-NOBANNER -NORELOC |
nelist -Desc	9	-DESCRIPTION |
nelist -ex	9	-EXPORTS |
nelist -x	9	 |
nelist 	9	$all_files | filenames
nelist s	9	sample.dll sub | filenames
nelist -EXPORTS -norel sa	9	sample.dll | filenames
# Options and further files come after a file too.
nelist sample.dll 	9	$all_files | filenames
nelist sample.dll -	9	--help --version -ASSUME -CVBLANKS -DESCRIPTION -DISASSEMBLE -EXPORTS -JSON -LFANEW -MAGIC -NOBANNER -NORELOC -RESOURCES -VERBOSE |
nelist prog.exe -MAGIC s	9	sample.dll sub | filenames
# "--" ends the options: every word after it is a file.
nelist -- -	9	-odd.exe | filenames
nelist -- prog.exe -	9	-odd.exe | filenames
nelist -- prog.exe 	9	$all_files | filenames
# An absolute path is completed as a path; a '/' option is no file.
nelist $files/sa	9	$files/sample.dll | filenames
nelist $files/sample.dll -N	9	-NOBANNER -NORELOC |
nelist /EXP -n	9	-NOBANNER -NORELOC |
nepeek -	63	--help --version -IMPORT -extract -impmake -json -lfanew -resources |
nepeek --	63	--help --version |
nepeek --v	9	--version |
nepeek -i	63	-IMPORT -impmake |
# To be put in, the offers keep what was typed (readline would cut "-i" to "-").
nepeek -I	9	-IMPORT -Impmake |
nepeek -impm	9	-impmake |
nepeek -extract s	9	sub | filenames
# The directory after -extract is no file: the file is still offered.
nepeek -extract sub s	9	sample.dll sub | filenames
nepeek -L	9	-lfanew |
nepeek -R	9	-resources |
nepeek -imp	63	-IMPORT -impmake |
# Command files. bash-completion turns hostname completion off, so '@' is
# part of the word readline replaces and the offers keep it.
nepeek @	9	@-odd.exe @kernel.imp @opts.cmd @prog.exe @sample.dll @sub/ | nospace
nepeek @op	9	@opts.cmd |
nepeek @@k	9	@@kernel.imp |
nepeek @sub/	9	@sub/inner.imp |
nepeek prog.exe @k	9	@kernel.imp |
# The values of -IMPORT, and a second file name, are not files.
nepeek -IMPORT 	9	 |
nepeek -IMPORT a=b.1 	9	 |
nepeek -IMPORT a=b.1 -impmake sa	9	sample.dll | filenames
nepeek -IMPORT a=b.1 @opts.cmd sa	9	sample.dll | filenames
nepeek prog.exe 	9	 |
# "-" is standard input, the file.
nepeek - 	9	 |
nepeek -IMPORT a=b.1 - 	9	 |
# Environment variables: only upper-case names can be looked up.
nepeek %NE_TEST	9	%NE_TEST_OPTS |
nepeek %ne_te	9	%NE_TEST_OPTS |
EOF_CASES

# With hostname completion on, '@' breaks words: readline replaces only the
# text after it, so the offers are plain file names.
shopt -s hostcomplete
check_offers "nepeek @op" 9 "opts.cmd | filenames"
check_offers "nepeek @@su" 9 "sub | filenames"
check_offers "nepeek -IMPORT a=b.1 @sub/" 9 "sub/inner.imp | filenames"
shopt -u hostcomplete

# Lines typed into an interactive bash: each tool is a function there that
# records the arguments it was given when the line is entered.
cat >"$scratch/bashrc" <<EOF_RC
PS1='\$ '
source $bash_completion
$(for tool in $tools; do
    printf 'source %q\n' "$completion_dir/$tool"
    printf '%s() { printf "<%%s>" "$@" > %q; }\n' "$tool" "$scratch/args"
done)
EOF_RC

typed() {
    local keys=$1 expected=$2
    rm -f "$scratch/args"
    printf '%s\nexit\n' "$keys" |
        HOME=$scratch INPUTRC=/dev/null HISTFILE=/dev/null TERM=dumb \
            timeout 20 script -qec "bash --rcfile $scratch/bashrc -i" /dev/null >/dev/null 2>&1
    expect_same "typed \"$(cat -A <<<"$keys")\"" "$expected" "$(cat "$scratch/args" 2>/dev/null)"
}

typed "nelist -exp${tab} sa${tab}" "<-EXPORTS><sample.dll>"
typed "nelist sa${tab} pr${tab} -nob${tab}" "<sample.dll><prog.exe><-NOBANNER>"
typed "nelist -n${tab}" "<-NO>"
typed "nelist --h${tab}" "<--help>"
typed "nepeek --v${tab}" "<--version>"
typed "nepeek -i${tab}" "<-i>"
typed "nepeek -impm${tab}" "<-impmake>"
typed "nepeek @op${tab}" "<@opts.cmd>"
typed "nepeek @@su${tab}in${tab}" "<@@sub/inner.imp>"
typed "nepeek -IMPORT a=b.1 @ke${tab} sa${tab}" "<-IMPORT><a=b.1><@kernel.imp><sample.dll>"

finish
