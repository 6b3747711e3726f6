// The seed corpora of the nepeek targets, from the fixture builder: NE
// images for the whole-run target, command files for the command-file
// target.
#pragma once

#include <string>
#include <vector>

#include "tests/builder/ne_builder.h"

namespace nepeek_fuzz {

struct seed_file {
    std::string name;
    nebuild::bytes file;
    bool lfanew = false;  // a DOS header to be read with -lfanew too
};

// Executables of the cases the report distinguishes: targets and application
// types, imports by ordinal from the built-in modules and by name, bad module
// indexes and name offsets, the new header behind the DOS image.
std::vector<seed_file> report_seed_files();

// Inputs of the command-file target, each its parts joined.
std::vector<seed_file> command_file_seed_files();

}  // namespace nepeek_fuzz
