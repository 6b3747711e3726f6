// Tokens of the command-line sources: the arguments, a configuration text
// (the built-in string or an environment value) and command files.
#pragma once

#include <limits.h>

#include <array>
#include <cstddef>

namespace cmdline {

// The longest token of a command file, the configuration string or an
// environment value, and the longest switch or switch value.
inline constexpr std::size_t TOKEN_MAX = 255;
// The longest command-line argument the parser reads: a file name, and the
// name of a command file after its '@', may be as long as a path on the
// host. Every token buffer holds one more byte for the terminator.
inline constexpr std::size_t ARGUMENT_MAX = PATH_MAX;
inline constexpr std::size_t TOKEN_BUFFER_SIZE = ARGUMENT_MAX + 1;

using token_buffer = std::array<char, TOKEN_BUFFER_SIZE>;

// The source a parse reads from. A source is named, not passed as a routine,
// so that a handler that reads its own values can be given "the current
// source" and still only reach the readers the library knows.
enum class token_reader { arguments, string, command_file };

// What a read delivered. `failed` means the reader has already reported why
// (a token over its limit); the parse stops.
enum class token_status { token, end, failed };

}  // namespace cmdline
