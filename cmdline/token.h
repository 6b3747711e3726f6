// Tokens of the command-line sources: the arguments, a configuration text
// (the built-in string or an environment value) and command files.
#pragma once

#include <array>
#include <cstddef>

namespace cmdline {

// The longest token any source delivers; every token buffer holds one more
// byte for the terminator.
inline constexpr std::size_t TOKEN_MAX = 255;
inline constexpr std::size_t TOKEN_BUFFER_SIZE = TOKEN_MAX + 1;

using token_buffer = std::array<char, TOKEN_BUFFER_SIZE>;

// The source a parse reads from. A source is named, not passed as a routine,
// so that a handler that reads its own values can be given "the current
// source" and still only reach the readers the library knows.
enum class token_reader { arguments, string, command_file };

// What a read delivered. `failed` means the reader has already reported why
// (a token over TOKEN_MAX); the parse stops.
enum class token_status { token, end, failed };

}  // namespace cmdline
