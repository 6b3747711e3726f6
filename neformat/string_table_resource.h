// Decoding a Windows string table resource (type 6): a block of 16 strings,
// each a length byte and that many characters, as Windows 3.x stores them.
// An empty string is a gap in the block's ids. The strings of integer block
// b have the ids (b - 1) * 16 + index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "neformat/byte_view.h"
#include "neformat/resource_table.h"

namespace ne {

inline constexpr std::size_t STRINGS_PER_BLOCK = 16;

struct table_string {
    std::uint8_t index = 0;  // 0 to 15 in the block
    byte_view text;
};

enum class string_table_state {
    whole,        // all 16 strings were read
    string_cut,   // the string at `stopped_at` is longer than the bytes left
    ends_early,   // the bytes end before string `stopped_at`'s length byte
};

struct string_table {
    std::vector<table_string> strings;  // the non-empty ones, in order
    string_table_state state = string_table_state::whole;
    std::uint8_t stopped_at = 0;
};

string_table decode_string_table(byte_view resource);

// The id of string `index` of the block `block` names: (block - 1) * 16 +
// index for an integer block, the index alone for a named one (or block 0,
// which holds no ids of its own).
std::uint32_t string_id(const resource_id& block, std::uint8_t index);

}  // namespace ne
