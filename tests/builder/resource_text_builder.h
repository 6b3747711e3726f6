// Writes the text-like Windows resources from readable descriptions: string
// table blocks, 16-bit menu and dialog templates, accelerator tables and
// name tables. A damaged resource is the described one with its bytes cut
// or changed afterwards, or with the one field a description leaves open.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "tests/builder/ne_builder.h"

namespace nebuild {

// A block of 16 strings: the texts by index, every other one empty.
bytes string_block(const std::map<int, std::string>& texts);

// A menu item: a popup when it has items of its own (or `popup` is set).
// MF_END is added to the last item of every list unless `no_end` is set.
struct menu_item_description {
    menu_item_description(std::string item_text, std::uint16_t item_id = 0, std::uint16_t item_flags = 0,
                          std::vector<menu_item_description> popup_items = {})
        : text(std::move(item_text)), id(item_id), flags(item_flags), items(std::move(popup_items)) {}

    std::string text;
    std::uint16_t id = 0;
    std::uint16_t flags = 0;
    std::vector<menu_item_description> items;
    bool popup = false;
};

struct menu_description {
    std::vector<menu_item_description> items;
    bool no_end = false;  // no list carries MF_END
};

bytes menu_resource(const menu_description& menu);

// A name, or the 0xFF form of an id.
using template_text = std::variant<std::string, std::uint16_t>;

struct control_description {
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint16_t id = 0;
    std::uint32_t style = 0x50000000;  // WS_CHILD | WS_VISIBLE
    // A byte from 0x80 up, or a class name.
    std::variant<std::uint8_t, std::string> control_class = std::uint8_t{0x80};
    template_text text = std::string();
    bytes creation_data;
};

struct dialog_description {
    std::uint32_t style = 0x80C80080;  // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    template_text menu = std::string();
    std::string class_name;
    std::string caption;
    // Written when the style holds DS_SETFONT.
    std::uint16_t point_size = 8;
    std::string face = "Helv";
    std::vector<control_description> controls;
    std::optional<std::uint8_t> stored_count;  // in place of the number of controls
};

bytes dialog_resource(const dialog_description& dialog);

struct accelerator_description {
    std::uint8_t flags = 0;
    std::uint16_t key = 0;
    std::uint16_t id = 0;
};

// The entries, the last marked as such unless `mark_last` is false.
bytes accelerator_resource(const std::vector<accelerator_description>& entries, bool mark_last = true);

struct name_table_entry_description {
    name_table_entry_description(std::uint16_t stored_type, std::uint16_t stored_id, std::string type_text,
                                 std::string name_text)
        : type(stored_type), id(stored_id), type_name(std::move(type_text)), name(std::move(name_text)) {}

    std::uint16_t type = 0;  // as stored: 0x8000 | n for an integer type
    std::uint16_t id = 0;    // likewise
    std::string type_name;
    std::string name;
    std::optional<std::uint16_t> stored_length;  // in place of the entry's length
};

// The entries and the zero length that ends them.
bytes name_table_resource(const std::vector<name_table_entry_description>& entries);

}  // namespace nebuild
