// Walking the resident and non-resident name tables: sequences of a length
// byte, that many characters and an ordinal word, ended by a zero length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "neformat/byte_view.h"

namespace ne {

// One entry of a name table.
struct name_table_entry {
    byte_view name;             // the length-prefixed characters, no terminator
    std::uint16_t ordinal = 0;  // 0 for the module name or description
};

// What one step of the walk found.
enum class name_step {
    entry,      // `entry` is valid and the next entry starts at `next`
    end,        // a zero length byte ends the table
    truncated,  // the table's bytes end inside this entry (or before its length byte)
};

// One step of a name-table walk.
struct name_table_step {
    name_step kind = name_step::end;
    name_table_entry entry;
    std::size_t next = 0;
};

// Decodes the entry whose length byte is at `offset` of `table`.
name_table_step read_name_table_entry(byte_view table, std::size_t offset);

// The size of a resident name table: (length + 3) per entry plus the final
// zero byte. A table that runs off the view counts only what lies inside it.
std::size_t resident_name_table_size(byte_view table);

}  // namespace ne
