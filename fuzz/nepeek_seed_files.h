// The seed corpora of the nepeek targets, from the fixture builder: NE
// images and bound programs for the whole-run target, command files for the
// command-file target, chains of extender images for the configuration-block
// reader's target.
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
// indexes and name offsets, the new header behind the DOS image, resources
// of both table forms.
std::vector<seed_file> report_seed_files();

// Programs bound with the extender's stub: a DOS stub with or without a
// configuration block, a symbol block, the extender's image, the directory
// of bound DLLs with their NE images, and the program's NE header at
// e_lfanew.
std::vector<seed_file> bound_program_seed_files();

// Files for the configuration-block reader alone: chains of stubs, extender
// images, symbol blocks and DLL directories, blocks of every layout, and the
// images it refuses.
std::vector<seed_file> config_block_seed_files();

// Inputs of the command-file target, each its parts joined.
std::vector<seed_file> command_file_seed_files();

}  // namespace nepeek_fuzz
