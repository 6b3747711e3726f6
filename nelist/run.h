// The nelist program as a function: tests and fuzzers run whole listings
// in-process, with the output and exit status the process would give.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string>

#include "io/input_file.h"

namespace nelist {

struct console {
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
};

// `args` holds the command name and the arguments, as a program's argv does.
// Returns the exit status.
int run_nelist(std::span<const std::string> args, const console& con, io::file_system& files);
int run_nelist(std::span<const std::string> args, const console& con);

}  // namespace nelist
