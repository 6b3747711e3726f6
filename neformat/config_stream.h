// The executable as the configuration-block reader reads it: one read
// position, set by absolute seeks and moved on by reads, over the file's
// reader. The reader never opens or closes the file behind it.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "io/input_file.h"
#include "neformat/file_reader.h"

namespace ne {

// The position that stands for none (the "no image follows" of the reader's
// interface): seeking there fails.
inline constexpr std::uint64_t UNSEEKABLE = std::numeric_limits<std::uint64_t>::max();

// File positions of the format are 32-bit: nothing lies at or beyond 4 GiB,
// so a position summed past 0xFFFFFFFF is past the end of every file.
inline constexpr std::uint64_t POSITION_LIMIT = std::uint64_t{1} << 32;

class config_stream {
public:
    // Reads `file` from position 0 on, through a reader of its own; until a
    // file is opened every read fails with EBADF.
    void open(io::input_file& file) {
        reader_.emplace(file);
        position_ = 0;
    }
    bool is_open() const { return reader_.has_value(); }

    // Both leave error() and errno alike, so that after a failure they name a
    // system error only when the system reported one: its number after a
    // failed read, 0 after a short read (the file ended) and after success.

    // Fails with EINVAL for UNSEEKABLE; any other position may be sought,
    // also one past the end (the next read is then short).
    bool seek(std::uint64_t to);
    // Reads exactly the span's bytes at the position and moves past them;
    // false when the file ends first or the read fails.
    bool read(std::span<std::uint8_t> into);

    // The error number of the last seek or read: 0 after one that went well
    // or found the file's end.
    int error() const { return error_; }

private:
    bool fail(int error_number);

    std::optional<file_reader> reader_;
    std::uint64_t position_ = 0;
    int error_ = 0;
};

}  // namespace ne
