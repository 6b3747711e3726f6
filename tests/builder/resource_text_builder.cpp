/*
 * Serialises each description by appending its fields in stored order, with no padding between
 * them. Strings end in a zero byte except in string blocks, which use counted ones. Menus recurse
 * into their popups. Where a description overrides a count, a length or an end mark, only that
 * field changes and the contents are still written in full.
 */
#include "tests/builder/resource_text_builder.h"

namespace nebuild {

namespace {

constexpr std::uint16_t MENU_POPUP = 0x0010;
constexpr std::uint16_t MENU_END = 0x0080;
constexpr std::uint8_t NAME_IS_ID = 0xFF;
constexpr std::uint8_t ACCELERATOR_LAST = 0x80;
constexpr std::uint32_t SETS_FONT = 0x40;

void put_c_string(bytes& out, const std::string& text) {
    put_text(out, text);
    put_u8(out, 0);
}

void put_template_text(bytes& out, const template_text& text) {
    // The 0xFF byte tells a reader that a word follows instead of text. An empty string is written
    // as a lone zero byte.
    if (const auto* id = std::get_if<std::uint16_t>(&text)) {
        put_u8(out, NAME_IS_ID);
        put_u16(out, *id);
    } else {
        put_c_string(out, std::get<std::string>(text));
    }
}

void put_menu_items(bytes& out, const std::vector<menu_item_description>& items, bool no_end) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const menu_item_description& item = items[i];
        // Having children is enough to make a popup. A popup is stored without an id, so `item.id`
        // is ignored for it.
        const bool popup = item.popup || !item.items.empty();
        std::uint16_t flags = item.flags;
        if (popup) flags |= MENU_POPUP;
        if (i + 1 == items.size() && !no_end) flags |= MENU_END;
        put_u16(out, flags);
        if (!popup) put_u16(out, item.id);
        put_c_string(out, item.text);
        // The children follow their popup directly, before its next sibling. A last popup
        // therefore carries MENU_END ahead of its own children.
        if (popup) put_menu_items(out, item.items, no_end);
    }
}

void put_box(bytes& out, std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy) {
    for (std::int16_t v : {x, y, cx, cy}) put_u16(out, static_cast<std::uint16_t>(v));
}

}  // namespace

bytes string_block(const std::map<int, std::string>& texts) {
    bytes out;
    // All 16 places are written, since a string is found by its position in the block. Keys
    // outside 0 to 15 are ignored.
    for (int i = 0; i < 16; ++i) {
        const auto text = texts.find(i);
        put_pascal(out, text == texts.end() ? std::string() : text->second);
    }
    return out;
}

bytes menu_resource(const menu_description& menu) {
    bytes out;
    put_u16(out, 0);  // version
    put_u16(out, 0);  // no further header bytes
    put_menu_items(out, menu.items, menu.no_end);
    return out;
}

bytes dialog_resource(const dialog_description& dialog) {
    bytes out;
    put_u32(out, dialog.style);
    // The count is one byte, so 256 controls would be stored as 0. The loop below writes every
    // control whatever count is stored.
    put_u8(out, dialog.stored_count.value_or(static_cast<std::uint8_t>(dialog.controls.size())));
    put_box(out, dialog.x, dialog.y, dialog.cx, dialog.cy);
    put_template_text(out, dialog.menu);
    put_c_string(out, dialog.class_name);
    put_c_string(out, dialog.caption);
    // The font fields exist only when this style bit is set; a reader relies on the same bit to
    // know where the controls begin.
    if (dialog.style & SETS_FONT) {
        put_u16(out, dialog.point_size);
        put_c_string(out, dialog.face);
    }
    for (const control_description& c : dialog.controls) {
        put_box(out, c.x, c.y, c.cx, c.cy);
        put_u16(out, c.id);
        put_u32(out, c.style);
        if (const auto* predefined = std::get_if<std::uint8_t>(&c.control_class)) {
            put_u8(out, *predefined);
        } else {
            put_c_string(out, std::get<std::string>(c.control_class));
        }
        put_template_text(out, c.text);
        put_u8(out, static_cast<std::uint8_t>(c.creation_data.size()));
        out.insert(out.end(), c.creation_data.begin(), c.creation_data.end());
    }
    return out;
}

bytes accelerator_resource(const std::vector<accelerator_description>& entries, bool mark_last) {
    bytes out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool last = mark_last && i + 1 == entries.size();
        // The mark is added to the entry's own flags. An empty list writes nothing, so it has no
        // marked entry.
        put_u8(out, static_cast<std::uint8_t>(entries[i].flags | (last ? ACCELERATOR_LAST : 0)));
        put_u16(out, entries[i].key);
        put_u16(out, entries[i].id);
    }
    return out;
}

bytes name_table_resource(const std::vector<name_table_entry_description>& entries) {
    bytes out;
    for (const name_table_entry_description& e : entries) {
        // The 6 covers three words, the length itself included, and each 1 a terminator: names
        // "AB" and "C" give 6 + 3 + 2 = 11.
        const std::size_t length = 6 + e.type_name.size() + 1 + e.name.size() + 1;
        put_u16(out, e.stored_length.value_or(static_cast<std::uint16_t>(length)));
        put_u16(out, e.type);
        put_u16(out, e.id);
        put_c_string(out, e.type_name);
        put_c_string(out, e.name);
    }
    put_u16(out, 0);
    return out;
}

}  // namespace nebuild
