// Decoding a Windows name table resource (type 15), which Windows 3.0 read
// to give integer resources names: entries of a length word (the whole
// entry's bytes), the type word and the id word as the resource table holds
// them (bit 15 set for an integer), the type's name and the resource's name,
// each NUL-terminated. A zero length ends the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "neformat/byte_view.h"

namespace ne {

struct name_table_entry_resource {
    std::uint16_t type = 0;  // as stored
    std::uint16_t id = 0;    // as stored
    byte_view type_name;     // empty for an integer type
    byte_view name;
};

enum class name_table_state {
    whole,       // the zero length was read
    entry_cut,   // the length of entry `entries.size()` reaches past the bytes
    bad_entry,   // that entry's length cannot hold its words and names
    no_end,      // the bytes end between entries, before the zero length
};

struct name_table_resource {
    std::vector<name_table_entry_resource> entries;
    name_table_state state = name_table_state::whole;
};

name_table_resource decode_name_table(byte_view resource);

}  // namespace ne
