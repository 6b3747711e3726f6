// The nelist command line: options anywhere, and every other argument a file.
#pragma once

#include <limits.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "io/file_kinds.h"
#include "nelist/listing.h"

namespace nelist {

struct command_line {
    enum outcome_t { list_files, usage, help, version };
    outcome_t outcome = usage;
    std::vector<std::string> file_arguments;  // with outcome list_files, in their order
    // -JSON: one JSON object per file in place of its listing.
    bool json = false;
};

// Sets the mode flags of every option, wherever it stands, and collects the
// file arguments: those that are no option ("-", standard input, among
// them), and every argument after "--". Without a file argument the
// outcome is the usage text; "--help" and "--version" answer at once.
// An argument that begins with '/' may be a path: `files` tells whether one
// that holds no second '/' and matches no option names a file.
command_line parse_command_line(std::span<const std::string> args, listing_options& options,
                                io::file_kinds& files);
// The same where no such argument names a file.
command_line parse_command_line(std::span<const std::string> args, listing_options& options);

// Whether an option before any "--" is -JSON, so that even a usage text
// that an earlier argument calls for stays off standard output.
bool asks_for_json(std::span<const std::string> args);

// The longest name the host opens: PATH_MAX counts the terminator.
inline constexpr std::size_t FILE_NAME_MAX = PATH_MAX - 1;

// The name that is opened and printed: the argument with ".exe" added when
// it holds no '.' at all and does not name an existing regular file as it
// stands (`files` tells). Null when that is longer than FILE_NAME_MAX.
std::optional<std::string> make_file_name(const std::string& argument, io::file_kinds& files);

}  // namespace nelist
