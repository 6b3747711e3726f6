// The nelist program as a function: tests and fuzzers run whole listings
// in-process, with the output and exit status the process would give.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string>

#include "io/file_kinds.h"
#include "io/input_file.h"

namespace nelist {

struct console {
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
};

// `args` holds the command name and the arguments, as a program's argv does.
// Returns the exit status. `kinds` tells whether an argument that could be
// an option names a file; without it, a name is a file when `files` opens it.
int run_nelist(std::span<const std::string> args, const console& con, io::file_system& files,
               io::file_kinds& kinds);
int run_nelist(std::span<const std::string> args, const console& con, io::file_system& files);
// The host's files.
int run_nelist(std::span<const std::string> args, const console& con);

}  // namespace nelist
