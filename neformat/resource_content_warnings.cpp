/*
 * Turns the stop states left by the resource decoders into sentences for a reader, or nothing when
 * the content is whole. Warnings for strings, menus, dialogs, accelerators and name tables also
 * carry a flag telling whether the bytes ran out. held_bytes_warning weighs that flag against the
 * extent from held_extent_of to choose the content's own sentence, one about the file's end, or
 * nothing. The bitmap, icon and font functions return plain text without the flag.
 */
#include "neformat/resource_content_warnings.h"

#include <algorithm>
#include <cstdio>

namespace ne {

namespace {

// For decoding that stopped because the bytes ran out; held_bytes_warning may replace or drop the
// sentence when fewer bytes are held than the resource states.
content_warning at_end(std::string sentence) { return {std::move(sentence), true}; }
// For a stop that more bytes would not cure, so held_bytes_warning returns the sentence unchanged.
content_warning damage(std::string sentence) { return {std::move(sentence), false}; }

std::string numbered(const char* before, std::size_t number, const char* after) {
    return before + std::to_string(number) + after;
}

}  // namespace

std::optional<content_warning> string_table_warning(const string_table& table, const resource_id& block) {
    switch (table.state) {
    case string_table_state::whole: break;
    case string_table_state::string_cut:
        return at_end(
            numbered("String ", string_id(block, table.stopped_at), " is longer than the rest of its block."));
    // Here stopped_at serves as a count of strings, while above it is an index that string_id
    // turns into an id.
    case string_table_state::ends_early:
        return at_end(numbered("String table ends after ", table.stopped_at, " of its 16 strings."));
    }
    return std::nullopt;
}

std::optional<content_warning> menu_warning(const menu_template& menu) {
    switch (menu.state) {
    case menu_state::whole: break;
    case menu_state::unknown_version:
        return damage(numbered("Menu template version ", menu.version, " is not decoded."));
    case menu_state::header_cut: return at_end("Menu template ends inside its header.");
    case menu_state::item_cut: return at_end("Menu template ends inside an item.");
    case menu_state::no_end: return at_end("Menu template ends without the end flag of its last item.");
    case menu_state::too_deep:
        return damage(numbered("Menu popups nest deeper than ", MENU_DEPTH_LIMIT, " levels; the rest is not shown."));
    }
    return std::nullopt;
}

std::optional<content_warning> dialog_warning(const dialog_template& dialog) {
    switch (dialog.state) {
    case dialog_state::whole: break;
    case dialog_state::header_cut: return at_end("Dialog template ends inside its header.");
    case dialog_state::control_cut:
        return at_end("Dialog template ends inside control " + std::to_string(dialog.controls.size() + 1) + " of " +
                      std::to_string(dialog.control_count) + ".");
    }
    return std::nullopt;
}

std::optional<content_warning> accelerator_warning(const accelerator_table& table) {
    switch (table.state) {
    case accelerator_state::whole: break;
    case accelerator_state::entry_cut: return at_end("Accelerator table ends inside an entry.");
    case accelerator_state::no_last: return at_end("Accelerator table ends without an entry marked last.");
    }
    return std::nullopt;
}

std::optional<content_warning> name_table_warning(const name_table_resource& table) {
    // The entry that stopped the decoder was not added to entries, so its 1-based number is one
    // past their count: after 2 good entries it is 3.
    const std::size_t next = table.entries.size() + 1;
    switch (table.state) {
    case name_table_state::whole: break;
    case name_table_state::entry_cut:
        return at_end(numbered("Name table entry ", next, " reaches past the end of the resource."));
    case name_table_state::bad_entry:
        return damage(numbered("Name table entry ", next, " is too short for its words and names."));
    case name_table_state::no_end: return at_end("Name table ends without its zero length.");
    }
    return std::nullopt;
}

held_extent held_extent_of(const resource_entry& r, std::size_t held, std::optional<std::uint64_t> file_size) {
    // An unknown file size counts as reaching the file's end. The sum is taken in 64 bits so it
    // cannot wrap at 32: offset 1000 with 200 held reaches the end of a 1200-byte file.
    return {r.length, held, !file_size || std::uint64_t{r.offset} + held >= *file_size};
}

std::optional<std::string> held_bytes_warning(const content_warning& warning, const held_extent& extent) {
    // The content's own sentence stands when the fault is not about running out, or when the
    // stated bytes are all held. With 500 stated and 200 held, the early end comes from the
    // missing bytes instead.
    if (!warning.at_end_of_bytes || extent.held >= extent.stated) return warning.sentence;
    if (!extent.ends_at_file_end) return std::nullopt;
    if (extent.held == 0) return std::string(RESOURCE_PAST_FILE_END);
    return std::string("Resource cut short by the end of the file.");
}

std::string content_limit_warning() {
    return numbered("Only the first ", RESOURCE_CONTENT_LIMIT, " bytes of the resource are decoded.");
}

std::string bitmap_head_warning(const bitmap_info& info, std::size_t head_offset) {
    const bool png = info.format == bitmap_format::png;
    if (info.state == bitmap_state::cut_short) {
        // Adding head_offset counts the position from before the header: a cut at 20 behind 4
        // leading bytes is reported as byte 24.
        return numbered(png ? "PNG header cut short at byte " : "Bitmap header cut short at byte ",
                        info.cut_at + head_offset, ".");
    }
    // Any state but cut_short ends here, a good one included, so call this only for a header that
    // failed to decode.
    return png ? "PNG image without its IHDR chunk." : "Not a bitmap header.";
}

std::vector<std::uint16_t> group_image_ids(const resource_table& table, icon_group_layout layout) {
    const std::uint16_t type = layout == icon_group_layout::cursor ? RT_CURSOR : RT_ICON;
    std::vector<std::uint16_t> ids;
    for (const resource_entry& r : table.resources) {
        if (r.type.kind == resource_id::integer && r.type.number == type && r.id.kind == resource_id::integer) {
            ids.push_back(r.id.number);
        }
    }
    // Ascending order lets a caller use binary search; duplicate ids are kept.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::string missing_group_image_warning(icon_group_layout layout, std::uint16_t image_id) {
    return numbered(layout == icon_group_layout::cursor ? "Cursor " : "Icon ", image_id,
                    " is not in the resource table.");
}

std::optional<std::string> icon_group_warning(const icon_group& group) {
    if (group.state != icon_group_state::cut_short) return std::nullopt;
    char text[96];
    // A cut inside the header quotes no entry count, since the count may itself be missing.
    if (group.cut_at < ICON_GROUP_HEADER_SIZE) {
        std::snprintf(text, sizeof text, "Group directory cut short at byte %zu.", group.cut_at);
    } else {
        std::snprintf(text, sizeof text, "Group directory cut short at byte %zu; %zu of %u entries shown.",
                      group.cut_at, group.entries.size(), unsigned{group.count});
    }
    return std::string(text);
}

std::optional<std::string> font_header_warning(const font_header& font, std::size_t resource_size) {
    if (font.whole) return std::nullopt;
    char text[96];
    std::snprintf(text, sizeof text, "Font header cut short at byte %zu of %zu.", resource_size, font.header_size);
    return std::string(text);
}

std::optional<std::string> font_face_warning(const font_header& font) {
    switch (font.face.state) {
    case font_name_state::outside: return std::string("Face name lies past the end of the font.");
    case font_name_state::unterminated: return std::string("Face name runs to the end of the font without its NUL.");
    // Having no face name is not a fault, so it stays as silent as a whole one.
    case font_name_state::none:
    case font_name_state::whole: break;
    }
    return std::nullopt;
}

std::optional<std::string> font_directory_warning(const font_directory& directory, std::size_t resource_size) {
    if (!directory.cut_short) return std::nullopt;
    // The count is a word, so with fewer than 2 bytes there is no number of fonts to quote.
    if (resource_size < 2) return std::string("Font directory cut short before its count.");
    char text[96];
    std::snprintf(text, sizeof text, "Font directory cut short at byte %zu; %zu of %u fonts shown.", resource_size,
                  directory.entries.size(), unsigned{directory.count});
    return std::string(text);
}

}  // namespace ne
