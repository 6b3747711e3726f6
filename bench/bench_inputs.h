// The benchmark's inputs: files at the limits of the NE format, each also at
// a quarter of its size to show how the cost grows.
#pragma once

#include <string>
#include <vector>

#include "tests/builder/ne_builder.h"

namespace ne_bench {

struct bench_input {
    std::string file_name;  // with its extension
    nebuild::bytes file;
};

// `segments` segments of 65535 bytes, each with 8191 relocation records (the
// most one segment holds) whose locations cover the segment at 8-byte steps.
nebuild::bytes relocations_file(unsigned segments);

// `entries` exported entry points, named alternately in the resident and the
// non-resident name table.
nebuild::bytes exports_file(unsigned entries);

// NB07 CodeView data whose global publics take `symbol_bytes` bytes.
nebuild::bytes codeview_file(unsigned symbol_bytes);

// A small library: what a run costs when start-up is all there is.
nebuild::bytes small_file();

// The modules that imports_program imports from.
inline constexpr unsigned IMPORTED_MODULES = 100;

// A program with `imports` distinct imports, one relocation record each:
// half by ordinal, spread over IMPORTED_MODULES modules (the first ones
// those with built-in names), and half by names of at most 6 characters, so
// that the imported names table stays under 64 KB.
nebuild::bytes imports_program(unsigned imports);

// An import names file as -impmake writes one: a name for each of the
// ordinals 1 to `ordinals` of every module of imports_program, module by
// module, so that it names every import by ordinal of a program of up to
// 2 x IMPORTED_MODULES x `ordinals` imports.
nebuild::bytes import_names_file(unsigned ordinals);

// The modules of many_imports_program and the ordinals each one exports.
inline constexpr unsigned MANY_IMPORTS_MODULES = 16;
inline constexpr unsigned MANY_IMPORTS_ORDINALS = 65535;

// A program of MANY_IMPORTS_MODULES segments with 65535 relocation records
// each (the most a count word holds), which import between them every
// ordinal of MANY_IMPORTS_MODULES modules whose names take 254 characters:
// one record per distinct import, and the longest texts the section forms.
nebuild::bytes many_imports_program();

// The records of shared_block_program's one block.
inline constexpr unsigned SHARED_RECORDS = 65535;

// A program whose first segment's block of SHARED_RECORDS relocation records,
// every one of which fails its checks, is also the block of `sharing` more
// segments (at most about 8000, as the segment table ends within 64 KB of
// the header): the report writes each check line once, not once per segment.
nebuild::bytes shared_block_program(unsigned sharing);

std::vector<bench_input> bench_inputs();

}  // namespace ne_bench
