// The nelist command line: options up to the first file argument.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "nelist/listing.h"

namespace nelist {

struct command_line {
    enum outcome_t { list_file, usage, nothing };
    outcome_t outcome = nothing;
    std::string file_argument;  // with outcome list_file
};

// Sets the mode flags of the options before the first file argument.
command_line parse_command_line(std::span<const std::string> args, listing_options& options);

// The name that is opened and printed: the argument with ".exe" added when
// it holds no '.' at all. Null when that does not fit in FILE_NAME_SIZE bytes.
std::optional<std::string> make_file_name(const std::string& argument);

}  // namespace nelist
