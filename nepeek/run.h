// The nepeek program as a function: tests and fuzzers run whole reports
// in-process, with the output and exit status the process would give.
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string>

#include "cmdline/session.h"
#include "io/input_file.h"
#include "io/output_directory.h"
#include "nepeek/report.h"

namespace nepeek {

// `args` holds the command name and the arguments, as a program's argv does.
// The executable and every command file are opened through `files`; %NAME
// looks variables up through `environment`. What the run holds (tables,
// the -IMPORT names and the imports found) may take at most `memory_limit`
// bytes, so that a test can run out of memory on purpose. -extract writes
// through `outputs`. Returns the exit status.
int run_nepeek(std::span<const std::string> args, const console& con, io::file_system& files,
               io::output_files& outputs, cmdline::environment_lookup environment,
               std::size_t memory_limit = std::numeric_limits<std::size_t>::max());
// As above, -extract writing into memory that the run drops.
int run_nepeek(std::span<const std::string> args, const console& con, io::file_system& files,
               cmdline::environment_lookup environment,
               std::size_t memory_limit = std::numeric_limits<std::size_t>::max());
// The host's files and environment.
int run_nepeek(std::span<const std::string> args, const console& con);

}  // namespace nepeek
