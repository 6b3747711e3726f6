/*
 * Steps through length-prefixed names, each followed by an ordinal word, and measures a whole
 * table from its length bytes alone.
 */
#include "neformat/name_table.h"

namespace ne {

name_table_step read_name_table_entry(byte_view table, std::size_t offset) {
    name_table_step step;
    auto length = table.u8(offset);
    if (!length) {
        step.kind = name_step::truncated;
        return step;
    }
    if (*length == 0) {
        step.kind = name_step::end;
        step.next = offset + 1;
        return step;
    }
    auto name = table.slice(offset + 1, *length);
    auto ordinal = table.u16(offset + 1 + *length);
    // Both reads are tested together, so an entry comes back complete or not at all.
    if (!name || !ordinal) {
        step.kind = name_step::truncated;
        return step;
    }
    step.kind = name_step::entry;
    step.entry = {*name, *ordinal};
    step.next = offset + 1 + *length + 2;
    return step;
}

std::size_t resident_name_table_size(byte_view table) {
    std::size_t size = 0;
    for (;;) {
        auto length = table.u8(size);
        if (!length) return table.size();
        if (*length == 0) return size + 1;
        // A 4-character name adds 7: length byte, characters and ordinal.
        size += *length + 3u;
    }
}

}  // namespace ne
