// The text-like contents: string tables, menus, dialogs, accelerators and
// name tables.
#include <cstddef>
#include <string>

#include "neformat/accelerator_resource.h"
#include "neformat/dialog_resource.h"
#include "neformat/menu_resource.h"
#include "neformat/name_table_resource.h"
#include "neformat/string_table_resource.h"
#include "neformat/window_styles.h"
#include "nejson/resource_contents_kinds.h"

namespace nejson {

namespace {

// The four values are signed and keep their sign, so a control at x -4 is written as -4. The keys
// go into whatever object the caller has open: the dialog's own or a control's.
void write_position(object_writer& w, std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy) {
    w.key("x");
    w.json().Int(x);
    w.key("y");
    w.json().Int(y);
    w.key("width");
    w.json().Int(cx);
    w.key("height");
    w.json().Int(cy);
}

void write_control(object_writer& w, const ne::dialog_control& c) {
    // Null here means either no class byte or a class byte without a name; the branches below tell
    // the two apart through c.predefined_class.
    const char* predefined = c.predefined_class ? ne::predefined_class_name(*c.predefined_class) : nullptr;
    w.json().StartObject();
    // A predefined class by its name; a class byte from 0x80 up that names
    // none, as its number.
    w.key("class");
    if (predefined) {
        w.word(predefined);
    } else if (c.predefined_class) {
        w.number(*c.predefined_class);
    } else {
        w.bytes(c.class_name.chars());
    }
    // True for a numbered class too, so a reader can tell a class byte from a class given as text.
    w.key("predefined");
    w.json().Bool(c.predefined_class.has_value());
    w.key("text");
    write_template_name(w, c.text.id, c.text.text);
    w.key("id");
    w.number(c.id);
    write_position(w, c.x, c.y, c.cx, c.cy);
    w.key("style");
    // A class byte without a name is passed as no class, so its style bits are worded as for a
    // class given as text.
    write_word_list(w, ne::control_style_words(c.style, predefined ? c.predefined_class : std::nullopt));
    w.key("creation_data_size");
    w.number(c.creation_data_size);
    w.json().EndObject();
}

// A name table's type or id word without its integer bit.
std::uint16_t name_table_number(std::uint16_t word) {
    return static_cast<std::uint16_t>(word & ~ne::RESOURCE_ID_INTEGER);
}

}  // namespace

void write_string_table_contents(object_writer& w, const content_input& in) {
    const ne::string_table table = ne::decode_string_table(in.bytes);
    w.key("strings");
    w.json().StartArray();
    for (const ne::table_string& s : table.strings) {
        w.json().StartObject();
        w.key("id");
        w.number(ne::string_id(in.resource.id, s.index));
        w.key("text");
        w.bytes(s.text.chars());
        w.json().EndObject();
    }
    w.json().EndArray();
    in.warn_about(ne::string_table_warning(table, in.resource.id));
}

// The items come in template order, each popup's items after it; each
// popup's object stays open with its "items" until an item of a shallower
// level comes, so the nesting never exceeds the decoder's depth limit.
void write_menu_contents(object_writer& w, const content_input& in) {
    const ne::menu_template menu = ne::decode_menu(in.bytes);
    w.key("items");
    w.json().StartArray();
    // Counts the popup objects whose "items" array is still open. Once the closing loop below has
    // run it is at most item.depth, so the item lands in the array of the popup it belongs to.
    std::size_t open_popups = 0;
    for (const ne::menu_item& item : menu.items) {
        // Each step closes an array and then its object, the reverse of how they were opened. With
        // popups at depths 0 and 1 open, a next item of depth 0 closes two levels and one of depth
        // 1 closes one. A popup without items is closed the same way and keeps an empty array.
        for (; open_popups > item.depth; --open_popups) {
            w.json().EndArray();
            w.json().EndObject();
        }
        w.json().StartObject();
        w.key("text");
        w.bytes(item.text.chars());
        w.key("id");
        if (item.id) {
            w.number(*item.id);
        } else {
            w.json().Null();
        }
        w.key("flags");
        write_word_list(w, ne::menu_flag_words(item.flags));
        w.key("separator");
        w.json().Bool(ne::is_separator(item));
        // The popup flag alone decides whether the object stays open, so "items" must be the last
        // key written: what follows belongs to the array.
        if (item.flags & ne::MF_POPUP) {
            w.key("items");
            w.json().StartArray();
            ++open_popups;
        } else {
            w.json().EndObject();
        }
    }
    // No later item comes to close the popups that end the template, so they are closed here;
    // without this the JSON would be unbalanced.
    for (; open_popups > 0; --open_popups) {
        w.json().EndArray();
        w.json().EndObject();
    }
    w.json().EndArray();
    in.warn_about(ne::menu_warning(menu));
}

void write_dialog_contents(object_writer& w, const content_input& in) {
    const ne::dialog_template d = ne::decode_dialog(in.bytes);
    // With the header cut, no dialog key is written; the content gets the warning alone.
    if (d.state == ne::dialog_state::header_cut) {
        in.warn_about(ne::dialog_warning(d));
        return;
    }
    w.key("style");
    write_word_list(w, ne::dialog_style_words(d.style));
    write_position(w, d.x, d.y, d.cx, d.cy);
    w.key("menu");
    if (d.menu.id || !d.menu.text.empty()) {
        write_template_name(w, d.menu.id, d.menu.text);
    } else {
        w.json().Null();
    }
    w.key("class");
    if (d.class_name.empty()) {
        w.json().Null();
    } else {
        w.bytes(d.class_name.chars());
    }
    w.key("caption");
    w.bytes(d.caption.chars());
    w.key("font");
    if (d.has_font) {
        w.json().StartObject();
        w.key("point_size");
        w.number(d.point_size);
        w.key("face");
        w.bytes(d.face.chars());
        w.json().EndObject();
    } else {
        w.json().Null();
    }
    w.key("control_count");
    // The count comes from the template's own field and the array from the controls decoded, so a
    // reader can compare the two.
    w.number(d.control_count);
    w.key("controls");
    w.json().StartArray();
    for (const ne::dialog_control& c : d.controls) write_control(w, c);
    w.json().EndArray();
    in.warn_about(ne::dialog_warning(d));
}

void write_accelerator_contents(object_writer& w, const content_input& in) {
    const ne::accelerator_table table = ne::decode_accelerators(in.bytes);
    w.key("entries");
    w.json().StartArray();
    for (const ne::accelerator& a : table.entries) {
        const bool virtual_key = (a.flags & ne::FVIRTKEY) != 0;
        w.json().StartObject();
        w.key("key");
        w.number(a.key);
        // The virtual key's name, or the character; null for a code with neither.
        w.key("key_name");
        const char* name = virtual_key ? ne::virtual_key_name(a.key) : nullptr;
        // Key 0x41 without FVIRTKEY gives "A"; key 0x141 without it gives null, being too large
        // for one character. A virtual key without a name also gives null and is never taken for a
        // character.
        if (name) {
            w.word(name);
        } else if (!virtual_key && a.key <= 0xFF) {
            const char c = static_cast<char>(a.key);
            w.bytes(std::string_view(&c, 1));
        } else {
            w.json().Null();
        }
        w.key("id");
        w.number(a.id);
        w.key("flags");
        write_word_list(w, ne::accelerator_flag_words(a.flags));
        w.json().EndObject();
    }
    w.json().EndArray();
    in.warn_about(ne::accelerator_warning(table));
}

void write_name_table_contents(object_writer& w, const content_input& in) {
    const ne::name_table_resource table = ne::decode_name_table(in.bytes);
    w.key("entries");
    w.json().StartArray();
    for (const ne::name_table_entry_resource& e : table.entries) {
        w.json().StartObject();
        w.key("type");
        // A type name takes precedence over the type word. The id is written as a number in either
        // case, with the entry's name under its own key.
        if (e.type_name.empty()) {
            w.number(name_table_number(e.type));
        } else {
            w.bytes(e.type_name.chars());
        }
        w.key("id");
        w.number(name_table_number(e.id));
        w.key("name");
        w.bytes(e.name.chars());
        w.json().EndObject();
    }
    w.json().EndArray();
    in.warn_about(ne::name_table_warning(table));
}

}  // namespace nejson
