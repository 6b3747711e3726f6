/*
 * Reads the group header, then cuts the rest of the resource into fixed 14-byte rows and hands
 * each to the row reader for the requested layout. Those readers dereference each field without a
 * check, so they may be given only slices of the full entry size. A resource that ends early still
 * yields the rows before the cut, with the state and cut position set.
 */
#include "neformat/icon_group.h"

#include <algorithm>

namespace ne {

namespace {

icon_group_entry icon_entry(byte_view e) {
    icon_group_entry entry;
    entry.width = *e.u8(0);
    entry.height = *e.u8(1);
    entry.colour_count = *e.u8(2);
    entry.reserved = *e.u8(3);
    entry.planes = *e.u16(4);
    entry.bit_count = *e.u16(6);
    entry.bytes_in_resource = *e.u32(8);
    entry.image_id = *e.u16(12);
    return entry;
}

icon_group_entry cursor_entry(byte_view e) {
    icon_group_entry entry;
    entry.width = *e.u16(0);
    entry.height = *e.u16(2);
    entry.planes = *e.u16(4);
    entry.bit_count = *e.u16(6);
    entry.bytes_in_resource = *e.u32(8);
    entry.image_id = *e.u16(12);
    return entry;
}

}  // namespace

icon_group decode_icon_group(byte_view resource, icon_group_layout layout) {
    icon_group group;
    group.layout = layout;
    auto reserved = resource.u16(0), type = resource.u16(2), count = resource.u16(4);
    if (!reserved || !type || !count) {
        group.reserved = reserved.value_or(0);
        group.type = type.value_or(0);
        group.state = icon_group_state::cut_short;
        group.cut_at = resource.size();
        return group;
    }
    group.reserved = *reserved;
    group.type = *type;
    group.count = *count;

    // Room only for the entries the bytes can hold, whatever the count says.
    const std::size_t held = (resource.size() - ICON_GROUP_HEADER_SIZE) / ICON_GROUP_ENTRY_SIZE;
    // The count word was read, so the resource holds at least 6 bytes and the subtraction cannot
    // wrap. With 40 bytes and a count of 5, `held` is 34 / 14 = 2; the slice for index 2 would
    // need bytes 34 to 47 and ends the loop.
    group.entries.reserve(std::min<std::size_t>(held, group.count));
    for (std::size_t index = 0; index < group.count; ++index) {
        std::optional<byte_view> e =
            resource.slice(ICON_GROUP_HEADER_SIZE + index * ICON_GROUP_ENTRY_SIZE, ICON_GROUP_ENTRY_SIZE);
        if (!e) {
            group.state = icon_group_state::cut_short;
            group.cut_at = resource.size();
            break;
        }
        group.entries.push_back(layout == icon_group_layout::icon ? icon_entry(*e) : cursor_entry(*e));
    }
    return group;
}

}  // namespace ne
