// Runs nepeek in-process over files held in memory and collects exactly what
// the process would print.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "io/input_file.h"
#include "tests/builder/ne_builder.h"
#include "tests/support/run_result.h"

namespace nepeek_test {

using tool_test::run_result;

// The banner and the two empty lines that open a report.
extern const std::string BANNER;

// Environment variables of a run, by name.
using environment = std::map<std::string, std::string>;

// Runs nepeek with exactly these arguments (after the command name) over
// `files`, with `env` as the environment.
run_result run_args(std::vector<std::string> args, io::memory_files& files,
                    const environment& env = {});
run_result run_args(std::vector<std::string> args);

// Reports `file` stored under `name`, with `options` before the name.
run_result peek(const nebuild::bytes& file, std::vector<std::string> options = {},
                const std::string& name = "test.exe");

}  // namespace nepeek_test
