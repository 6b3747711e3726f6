// The nelist command line: options up to the first file argument.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "io/file_kinds.h"
#include "nelist/listing.h"

namespace nelist {

struct command_line {
    enum outcome_t { list_file, usage, nothing };
    outcome_t outcome = nothing;
    std::string file_argument;  // with outcome list_file
};

// Sets the mode flags of the options before the first file argument. An
// argument that begins with '/' may be a path: `files` tells whether one
// that holds no second '/' and matches no option names a file.
command_line parse_command_line(std::span<const std::string> args, listing_options& options,
                                io::file_kinds& files);
// The same where no such argument names a file.
command_line parse_command_line(std::span<const std::string> args, listing_options& options);

// The name that is opened and printed: the argument with ".exe" added when
// it holds no '.' at all. Null when that does not fit in FILE_NAME_SIZE bytes.
std::optional<std::string> make_file_name(const std::string& argument);

}  // namespace nelist
