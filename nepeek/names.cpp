/*
 * Takes length-prefixed names, one at an offset or each in turn, from tables already in memory.
 */
#include "nepeek/names.h"

#include <algorithm>

namespace nepeek {

std::string_view imported_name_at(ne::byte_view import_names, std::uint16_t offset) {
    auto length = import_names.u8(offset);
    if (!length) return {};
    ne::byte_view rest = import_names.tail(offset + 1u);
    // A length of 8 with 5 bytes left gives 5, fewer if a NUL comes first.
    return up_to_nul(ne::byte_view(rest.data(), std::min<std::size_t>(*length, rest.size())));
}

void for_each_export(ne::byte_view table,
                     const std::function<void(const ne::name_table_entry&)>& visit) {
    std::size_t offset = 0;
    for (bool first = true;; first = false) {
        ne::name_table_step step = ne::read_name_table_entry(table, offset);
        if (step.kind != ne::name_step::entry) return;
        // The first entry is still read, since its step gives the next offset.
        if (!first) visit(step.entry);
        offset = step.next;
    }
}

}  // namespace nepeek
