// The one place where the bytes of an executable are read. Every decoder of
// the library, and every tool that reads more than the tables, reads through
// a file_reader: reads are by absolute offset and never reach past the
// caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "io/input_file.h"

namespace ne {

// How one read went: all the bytes asked for, fewer because the file ended,
// or none because the system failed (with its error number).
struct read_outcome {
    std::size_t got = 0;
    int error = 0;  // errno of a failed read; 0 otherwise

    bool failed() const { return error != 0; }
};

// Reads of one file by absolute offset, each bounded by the caller's buffer.
class file_reader {
public:
    // Reads `file`, which must outlive the reader.
    explicit file_reader(io::input_file& file) : file_(&file) {}

    // Reads up to `into.size()` bytes at `offset`; fewer at the end of the
    // file, none past it. errno is cleared first and left as the file set it,
    // so that after a failure it names a system error only when there was one.
    read_outcome read(std::uint64_t offset, std::span<std::uint8_t> into);

    // As read(), with the bytes the file does not hold set to zero.
    read_outcome read_zero_filled(std::uint64_t offset, std::span<std::uint8_t> into);

    // True when all of `into` was read.
    bool read_exact(std::uint64_t offset, std::span<std::uint8_t> into) {
        return read(offset, into).got == into.size();
    }

    // The length of the file, asked once; none when the system cannot tell
    // (errno set).
    std::optional<std::uint64_t> length();

    // The file behind the reader.
    io::input_file& file() { return *file_; }

private:
    io::input_file* file_;
    std::optional<std::uint64_t> length_;
};

}  // namespace ne
