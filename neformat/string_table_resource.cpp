/*
 * Reads a block's strings with one forward cursor and stops at the first that does not fit,
 * keeping those before it.
 */
#include "neformat/string_table_resource.h"

#include "neformat/content_cursor.h"

namespace ne {

string_table decode_string_table(byte_view resource) {
    string_table table;
    content_cursor at(resource);
    for (std::size_t i = 0; i < STRINGS_PER_BLOCK; ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        const std::optional<std::uint8_t> length = at.u8();
        if (!length) {
            table.state = string_table_state::ends_early;
            table.stopped_at = index;
            return table;
        }
        const std::optional<byte_view> text = at.block(*length);
        if (!text) {
            table.state = string_table_state::string_cut;
            table.stopped_at = index;
            return table;
        }
        // The index goes with the text because skipped gaps shift positions in the list.
        if (!text->empty()) table.strings.push_back({index, *text});
    }
    return table;
}

std::uint32_t string_id(const resource_id& block, std::uint8_t index) {
    if (block.kind != resource_id::integer || block.number == 0) return index;
    // Block 3, index 5 gives 2 * 16 + 5 = 37. Block 0 is handled above, as subtracting 1 would
    // wrap.
    return (std::uint32_t{block.number} - 1) * STRINGS_PER_BLOCK + index;
}

}  // namespace ne
