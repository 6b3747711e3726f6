// The image contents: group icons and cursors with the images they name,
// and the heads of icon, cursor and bitmap images.
#include <algorithm>
#include <vector>

#include "neformat/bitmap_info.h"
#include "neformat/icon_group.h"
#include "nejson/resource_contents_kinds.h"

namespace nejson {

namespace {

// There is no default case, so a compiler can point out an enumerator added later; a value outside
// the list still ends as "unknown".
const char* format_word(ne::bitmap_format format) {
    switch (format) {
    case ne::bitmap_format::info_header: return "info_header";
    case ne::bitmap_format::core_header: return "core_header";
    case ne::bitmap_format::png: return "png";
    case ne::bitmap_format::unknown: break;
    }
    return "unknown";
}

void write_number(object_writer& w, std::string_view key, std::uint64_t value) {
    w.key(key);
    w.number(value);
}

// Cursor and icon entries differ in how their sizes are stored, and only icon entries have
// "colours". A cursor's stored height of 64 is written as 32.
void write_group_entry(object_writer& w, const ne::icon_group_entry& e, bool cursors, bool in_table) {
    w.json().StartObject();
    write_number(w, "id", e.image_id);
    if (cursors) {
        // The stored height counts the AND mask below the image.
        write_number(w, "width", e.width);
        write_number(w, "height", e.height / 2);
    } else {
        // A width or height of 0 stands for 256.
        write_number(w, "width", e.width == 0 ? 256 : e.width);
        write_number(w, "height", e.height == 0 ? 256 : e.height);
        write_number(w, "colours", e.colour_count);
    }
    write_number(w, "planes", e.planes);
    write_number(w, "bit_count", e.bit_count);
    write_number(w, "bytes", e.bytes_in_resource);
    w.key("in_table");
    w.json().Bool(in_table);
    w.json().EndObject();
}

}  // namespace

void write_image_group_contents(object_writer& w, const content_input& in) {
    const bool cursors = in.resource.type.number == ne::RT_GROUP_CURSOR;
    const ne::icon_group group =
        ne::decode_icon_group(in.bytes, cursors ? ne::icon_group_layout::cursor : ne::icon_group_layout::icon);
    // The binary search below needs these ids in ascending order; unsorted ids could make a
    // present image look missing.
    const std::vector<std::uint16_t> images = ne::group_image_ids(in.table, group.layout);
    w.key("entries");
    w.json().StartArray();
    for (const ne::icon_group_entry& e : group.entries) {
        const bool in_table = std::binary_search(images.begin(), images.end(), e.image_id);
        write_group_entry(w, e, cursors, in_table);
        // The entry is still written when its image is missing, and an id repeated in the group
        // warns once for each entry.
        if (!in_table) in.warn(ne::missing_group_image_warning(group.layout, e.image_id));
    }
    w.json().EndArray();
    if (std::optional<std::string> warning = ne::icon_group_warning(group)) in.warn(std::move(*warning));
}

// Keys are written as soon as they are known, so a cursor whose bitmap head is not whole still
// shows its hotspot, without a format.
void write_image_contents(object_writer& w, const content_input& in) {
    ne::byte_view image = in.bytes;
    if (in.resource.type.number == ne::RT_CURSOR) {
        // The two words read below are dereferenced unchecked, so this test has to cover both of
        // them.
        if (in.bytes.size() < ne::CURSOR_HOTSPOT_SIZE) {
            in.warn(ne::CURSOR_HOTSPOT_CUT);
            return;
        }
        w.key("hotspot");
        w.json().StartObject();
        write_number(w, "x", *in.bytes.u16(0));
        write_number(w, "y", *in.bytes.u16(2));
        w.json().EndObject();
        image = in.bytes.tail(ne::CURSOR_HOTSPOT_SIZE);
    }
    const ne::bitmap_info info = ne::decode_bitmap_info(image);
    if (info.state != ne::bitmap_state::whole) {
        // The second argument is how many bytes precede the image: the hotspot's size for a
        // cursor, 0 for an icon or a bitmap.
        in.warn(ne::bitmap_head_warning(info, in.bytes.size() - image.size()));
        return;
    }
    w.key("format");
    w.word(format_word(info.format));
    if (info.format == ne::bitmap_format::png) {
        // The cast to 32 bits comes before the widening to 64, so a width with its top bit set is
        // written as 2147483648 and not sign-extended to a huge number. PNG heights are not
        // halved, as a PNG has no AND mask below it.
        write_number(w, "width", static_cast<std::uint32_t>(info.width));
        write_number(w, "height", static_cast<std::uint32_t>(info.height));
        write_number(w, "bit_depth", info.bit_count);
        write_number(w, "colour_type", info.png_colour_type);
        return;
    }
    // An icon's or a cursor's header counts the AND mask below the image in its height.
    const bool counts_mask = in.resource.type.number != ne::RT_BITMAP;
    w.key("width");
    w.json().Int(info.width);
    w.key("height");
    // Int keeps the sign, which matters because a bitmap stored top-down has a negative height.
    // For an icon or cursor, 64 becomes 32.
    w.json().Int(counts_mask ? info.height / 2 : info.height);
    write_number(w, "planes", info.planes);
    write_number(w, "bit_count", info.bit_count);
    write_number(w, "compression", info.compression);
}

}  // namespace nejson
