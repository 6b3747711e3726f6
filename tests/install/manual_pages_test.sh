#!/usr/bin/env bash
# The manual pages render with groff and man-db without a warning, carry the
# sections a reader looks for, and are installed compressed the way Debian
# policy asks.
#   manual_pages_test.sh PAGE_DIR
set -u
export LC_ALL=C
source "$(dirname "$0")/test_lib.sh"
need groff groff-base
need man man-db

page_dir=$1

declare -A sections=(
    [nelist]='NAME SYNOPSIS DESCRIPTION OPTIONS OUTPUT JSON_OUTPUT EXIT_STATUS DIAGNOSTICS DAMAGED_FILES EXAMPLES SEE_ALSO'
    [nepeek]='NAME SYNOPSIS DESCRIPTION OPTIONS IMPORT_NAMES_FILES COMMAND_FILES JSON_OUTPUT EXTRACTING_RESOURCES EXIT_STATUS DIAGNOSTICS DAMAGED_FILES EXAMPLES SEE_ALSO'
)

for tool in $tools; do
    page=$page_dir/$tool.1
    if [[ ! -f $page || ! -f $page.gz ]]; then
        fail "$tool: $page and $page.gz are built"
        continue
    fi

    expect_same "$tool.1: groff -man -Tutf8 -ww warns of nothing" "" \
        "$(groff -man -Tutf8 -ww -z "$page" 2>&1)"

    # man-db as a reader meets it, from the compressed page; its own
    # warnings (-w passed on to groff) included.
    status=0
    MANWIDTH=80 MAN_DISABLE_SECCOMP=1 man --warnings -l "$page.gz" \
        >"$scratch/$tool.txt" 2>"$scratch/$tool.err" || status=$?
    expect_same "$tool.1.gz: man -l renders it without warnings" "status 0" \
        "$(cat "$scratch/$tool.err")status $status"
    expect_same "$tool.1.gz: its first line names the page" "${tool^^}(1)" \
        "$(head -n 1 "$scratch/$tool.txt" | awk '{print $1}')"
    expect_same "$tool.1.gz: sections" "${sections[$tool]}" \
        "$(grep -E '^[A-Z][A-Z ]+$' "$scratch/$tool.txt" | tr ' ' _ | paste -sd ' ')"
    grep -nE '@[A-Z_]+@' "$scratch/$tool.txt" >&2 && fail "$tool.1: every placeholder is filled in"

    # gzip -9n: the bytes of the page, no file name, no time stamp, the
    # maximum compression flag.
    gzip -dc "$page.gz" | cmp -s - "$page" || fail "$tool.1.gz holds $tool.1"
    read -r -a header < <(od -An -tu1 -N10 "$page.gz")
    expect_same "$tool.1.gz: gzip header (magic, deflate, no name, no time, -9)" \
        "31 139 8 0 0 0 0 0 2" "${header[*]:0:9}"
done

finish
