// Runs nelist in-process on an image from the builder and collects exactly
// what the process would print.
#pragma once

#include <string>
#include <vector>

#include "io/input_file.h"
#include "tests/builder/ne_builder.h"
#include "tests/support/run_result.h"

namespace nelist_test {

using tool_test::run_result;

// Lists `file` stored under `name`, with the options before the name.
run_result list(const nebuild::bytes& file, std::vector<std::string> options = {},
                const std::string& name = "test.exe");

// Runs nelist with exactly these arguments (after the command name) over no files.
run_result run_args(std::vector<std::string> args);

struct named_file {
    std::string name;
    nebuild::bytes bytes;
};

// Runs nelist with exactly these arguments over these files.
run_result run_args(std::vector<std::string> args, const std::vector<named_file>& files);
// The same over `files` as they are, standard input included.
run_result run_args(std::vector<std::string> args, io::file_system& files);

// The banner nelist writes to standard error.
extern const std::string BANNER;

}  // namespace nelist_test
