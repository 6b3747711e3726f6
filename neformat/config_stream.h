// The executable as the configuration-block reader reads it: a stream with
// one read position, set by absolute seeks and moved on by reads. The reader
// never opens or closes the file behind it.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "io/input_file.h"

namespace common {

// The position that stands for none (the "no image follows" of the reader's
// interface): seeking there fails.
inline constexpr std::uint64_t UNSEEKABLE = std::numeric_limits<std::uint64_t>::max();

// File positions of the format are 32-bit: nothing lies at or beyond 4 GiB,
// so a position summed past 0xFFFFFFFF is past the end of every file.
inline constexpr std::uint64_t POSITION_LIMIT = std::uint64_t{1} << 32;

struct config_stream {
    io::input_file* file = nullptr;
    std::uint64_t position = 0;

    // Both clear the error number first, so that after a failure it names a
    // system error only when the system reported one; a short read leaves 0.

    // Fails with EINVAL for UNSEEKABLE; any other position may be sought,
    // also one past the end (the next read is then short).
    bool seek(std::uint64_t to);
    // Reads exactly the span's bytes at the position and moves past them;
    // false when the file ends first or the read fails.
    bool read(std::span<std::uint8_t> into);
};

}  // namespace common
