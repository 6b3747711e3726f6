// The seed corpus: well-formed files of every kind the tests build, from the
// fixture builder, each to be listed in every mode.
#pragma once

#include <string>
#include <vector>

#include "tests/builder/ne_builder.h"

namespace nelist_fuzz {

struct seed_file {
    std::string name;
    nebuild::bytes file;
    bool assume = false;  // a bare NE header, listed with -ASSUME
};

std::vector<seed_file> seed_files();

// The files with CodeView data at their end, in both directory layouts.
std::vector<seed_file> codeview_seed_files();

}  // namespace nelist_fuzz
