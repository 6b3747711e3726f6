// Standard input as a file the tools can read by offset, as they read any
// other: a regular file as it is, and anything else (a pipe, a terminal, a
// socket) copied first into an unlinked temporary file, a block at a time,
// so that memory stays flat whatever arrives.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace io {

// The argument that names standard input, and the name the tools show for it.
inline constexpr std::string_view STANDARD_INPUT_ARGUMENT = "-";
inline constexpr std::string_view STANDARD_INPUT_NAME = "(standard input)";

// The most bytes copied from standard input that is not a regular file.
inline constexpr std::uint64_t STANDARD_INPUT_LIMIT = std::uint64_t{256} << 20;
// What the tools say past it.
inline constexpr std::string_view STANDARD_INPUT_TOO_LARGE =
    "standard input holds more than 256 MiB, the most that is copied from a pipe; name the file instead";

// `descriptor` as a stream open for reading from its first byte: a
// duplicate of it when it is a regular file, otherwise a temporary file
// (under $TMPDIR, or /tmp) that holds everything read from it up to its end
// and is already gone from the directory. The descriptor itself stays open.
// Null with errno set when it cannot be had, and with EFBIG when more than
// `limit` bytes arrive.
std::FILE* open_as_regular_file(int descriptor, std::uint64_t limit = STANDARD_INPUT_LIMIT);

}  // namespace io
