// The benchmark's inputs: files at the limits of the NE format, each also at
// a quarter of its size to show how the cost grows.
#pragma once

#include <string>
#include <vector>

#include "tests/builder/ne_builder.h"

namespace nelist_bench {

struct bench_input {
    std::string name;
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

std::vector<bench_input> bench_inputs();

}  // namespace nelist_bench
