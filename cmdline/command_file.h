// Command files: text files of switches and arguments named with '@' in any
// source, read word by word with '!' comments and line numbers, nested up to
// MAX_NESTING deep together with environment variables.
#pragma once

#include <cstdint>
#include <span>

#include "cmdline/comcmdl.h"
#include "cmdline/session.h"
#include "cmdline/token.h"

namespace cmdline {

// How many command files and environment variables may be read inside each
// other.
inline constexpr std::int16_t MAX_NESTING = 4;

// The default extension of command files.
inline constexpr const char* CMD_FILE_EXT = ".cmd";

// Reads the command file `name` (the token after its '@'; a further '@'
// makes the file optional) as a source, `extension` added as make_file_name
// adds it. Returns 0 on success, 1 after reporting the failure; a failure
// inside the file is located by an Info line naming the line and the file.
int process_command_file(session& run, std::span<const switch_entry> table, const char* name,
                         const char* extension);

// The next token of the current command file. White space separates
// tokens; '!' starts a comment that runs to the end of the line. A token
// with its comment and the character that ends it may take TOKEN_MAX bytes;
// more ends the run with "Command too long", and so does a read error with
// "Error reading from command file".
token_status command_file_reader(session& run, token_buffer& buffer);

}  // namespace cmdline
