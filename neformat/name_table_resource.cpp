/*
 * Decodes entries one after another up to a zero length, keeping those read before a fault and
 * recording in the state why it stopped. An outer cursor moves from entry to entry while an inner
 * one reads within a single entry's bytes.
 */
#include "neformat/name_table_resource.h"

#include "neformat/content_cursor.h"

namespace ne {

namespace {

// The three words; each name takes at least its NUL.
constexpr std::size_t ENTRY_WORDS_SIZE = 6;

}  // namespace

name_table_resource decode_name_table(byte_view resource) {
    name_table_resource table;
    content_cursor at(resource);
    while (true) {
        if (at.at_end()) {
            table.state = name_table_state::no_end;
            return table;
        }
        const std::size_t start = at.position();
        const std::optional<std::uint16_t> length = at.u16();
        if (!length) {
            table.state = name_table_state::entry_cut;
            return table;
        }
        if (*length == 0) return table;
        const std::optional<byte_view> entry = resource.slice(start, *length);
        if (!entry) {
            table.state = name_table_state::entry_cut;
            return table;
        }
        // The names must lie inside the entry its length gives.
        content_cursor in(*entry, 2);
        const std::optional<std::uint16_t> type = in.u16(), id = in.u16();
        const std::optional<byte_view> type_name = id ? in.c_string() : std::nullopt;
        const std::optional<byte_view> name = type_name ? in.c_string() : std::nullopt;
        // The shortest entry is 8 bytes: 6 of words and a NUL for each name.
        if (*length < ENTRY_WORDS_SIZE + 2 || !name) {
            table.state = name_table_state::bad_entry;
            return table;
        }
        table.entries.push_back({*type, *id, *type_name, *name});
        // Steps by the stated length, so bytes left after the names are skipped: an entry at 10 of
        // length 14 leads to 24.
        at = content_cursor(resource, start + *length);
    }
}

}  // namespace ne
