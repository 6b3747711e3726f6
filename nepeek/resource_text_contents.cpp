/*
 * Writes the decoded lines of string tables, menus, dialogs, accelerators and name tables. The
 * writers share one course: held_bytes first records how much of the resource is at hand, a
 * neformat decoder turns the bytes into a structure, the entries it could decode are written, and
 * the decoder's warning goes through held_bytes last. Damage therefore shortens the listing but
 * does not suppress the lines before it. Small helpers keep indentation, quoting and the
 * name-or-number form the same across the types.
 */
#include "nepeek/resource_text_contents.h"

#include <cstdio>
#include <optional>
#include <string>

#include "io/visible_text.h"
#include "neformat/accelerator_resource.h"
#include "neformat/dialog_resource.h"
#include "neformat/menu_resource.h"
#include "neformat/name_table_resource.h"
#include "neformat/resource_content_warnings.h"
#include "neformat/string_table_resource.h"
#include "neformat/window_styles.h"

namespace nepeek {

namespace {

// Decoded lines sit under the resource's line; each level of nesting (a
// menu's popups, a control's details) adds to the indent.
constexpr std::size_t CONTENT_INDENT = 6;
constexpr std::size_t LEVEL_INDENT = 3;

// Level 0 gives 6 spaces, level 1 gives 9 and level 2 gives 12.
void indent(report& run, std::size_t level) {
    for (std::size_t i = 0; i < CONTENT_INDENT + LEVEL_INDENT * level; ++i) run.out.ch(' ');
}

// `sentence` ends with its full stop.
void warn(report& run, const std::string& sentence) {
    indent(run, 0);
    run.out.str("Warning: ").str(sentence).ch('\n');
}

void quoted(report& run, ne::byte_view text) { run.out.ch('"').name(text.chars()).ch('"'); }

// A text or the 0xFF form's id.
void write_template_name(report& run, const ne::template_name& name) {
    // An id takes precedence over the text: id 101 is written as #101. Without an id the text is
    // quoted, so an empty one still shows as a pair of quotes.
    if (name.id) {
        run.out.ch('#').dec(*name.id);
    } else {
        quoted(run, name.text);
    }
}

// The resource's bytes as the run read them. They may end before the
// stated length for two reasons: the file ends first, which is said once, in
// place of the content's own warning, or the caller read no more, which the
// caller says; contents decoded whole need nothing that is missing.
class held_bytes {
public:
    // Only the extent is kept, worked out from the stated length, the bytes received and the
    // file's size; the view itself is not stored.
    held_bytes(report& run, const ne::resource_entry& r, ne::byte_view bytes)
        : extent_(ne::held_extent_of(r, bytes.size(), run.exe().file_size())) {}

    // Writes the template's warning, or what the missing bytes call for.
    void warn_about(report& run, const std::optional<ne::content_warning>& warning) const {
        // Missing bytes alone cause no message: without a warning from the decoder nothing is
        // written. With one, the extent decides which sentence appears, if any.
        if (!warning) return;
        if (const std::optional<std::string> sentence = ne::held_bytes_warning(*warning, extent_)) warn(run, *sentence);
    }

private:
    ne::held_extent extent_;
};

// The class has three forms: a predefined class with a known name, a predefined number without
// one, written like "class 0x90", and a class given by its own text, which is quoted.
void write_control(report& run, const ne::dialog_control& c) {
    indent(run, 0);
    const char* predefined = c.predefined_class ? ne::predefined_class_name(*c.predefined_class) : nullptr;
    if (predefined) {
        run.out.str(predefined);
    } else if (c.predefined_class) {
        char text[16];
        std::snprintf(text, sizeof text, "class 0x%02X", unsigned{*c.predefined_class});
        run.out.str(text);
    } else {
        quoted(run, c.class_name);
    }
    run.out.str("  ");
    write_template_name(run, c.text);
    run.out.str("  id ").dec(c.id).str("  at ").sdec(c.x).str(", ").sdec(c.y);
    run.out.str("  size ").sdec(c.cx).str(" x ").sdec(c.cy).ch('\n');
    // A predefined number without a name is passed on as no class, just like a class given by
    // text, so its style bits are not read as those of a known control.
    const std::string style = ne::control_style_words(c.style, predefined ? c.predefined_class : std::nullopt);
    indent(run, 1);
    run.out.str("Style  ").str(style.empty() ? "none" : style).ch('\n');
    // Only the size of the creation data is written, not its bytes.
    if (c.creation_data_size != 0) {
        indent(run, 1);
        run.out.str("Creation data  ").dec(c.creation_data_size).str(" bytes\n");
    }
}

// The key of an accelerator: a virtual key by name, a character in the
// caret form, quoted; a number for a code without a name.
void write_accelerator_key(report& run, const ne::accelerator& a) {
    char text[16];
    // A virtual key without a name and a character code above 0xFF both fall through to the
    // hexadecimal form at the end. Without the flag, code 0x41 is written as "A" and code 0x1234
    // as 0x1234.
    if (a.flags & ne::FVIRTKEY) {
        if (const char* name = ne::virtual_key_name(a.key)) {
            run.out.str(name);
            return;
        }
    } else if (a.key <= 0xFF) {
        const auto c = static_cast<unsigned char>(a.key);
        run.out.ch('"');
        // A control byte sent out as it is could disturb the report's lines, so it becomes a caret
        // and a printable partner.
        if (io::is_control_byte(c)) {
            run.out.ch('^').ch(io::caret_partner(c));
        } else {
            run.out.ch(static_cast<char>(c));
        }
        run.out.ch('"');
        return;
    }
    std::snprintf(text, sizeof text, "0x%04X", unsigned{a.key});
    run.out.str(text);
}

// A type or id word as a name table holds it.
std::string name_table_number(std::uint16_t word, bool is_type) {
    // The integer flag is removed before formatting: in the NE format it is 0x8000, so the word
    // 0x8006 is formatted as 6. A word without the flag is treated as a number as well.
    const ne::resource_id id{ne::resource_id::integer, static_cast<std::uint16_t>(word & ~ne::RESOURCE_ID_INTEGER), {}};
    return ne::resource_number_text(id, ne::resource_form::windows, is_type);
}

}  // namespace

void write_string_table(report& run, const ne::resource_entry& r, ne::byte_view bytes) {
    const held_bytes held(run, r, bytes);
    const ne::string_table table = ne::decode_string_table(bytes);
    for (const ne::table_string& s : table.strings) {
        indent(run, 0);
        // The resource's id names a block of strings, not one string, so the number written is
        // built from the block and the index within it. In the Windows numbering, blocks hold 16
        // strings and block 2 starts at id 16.
        run.out.dec(ne::string_id(r.id, s.index)).str("  ").name(s.text.chars()).ch('\n');
    }
    held.warn_about(run, ne::string_table_warning(table, r.id));
}

void write_menu(report& run, const ne::resource_entry& r, ne::byte_view bytes) {
    const held_bytes held(run, r, bytes);
    const ne::menu_template menu = ne::decode_menu(bytes);
    // The items form a flat list in which depth alone carries the nesting, so they must be written
    // in their order for a popup's items to appear below it.
    for (const ne::menu_item& item : menu.items) {
        indent(run, item.depth);
        if (ne::is_separator(item)) {
            run.out.str("SEPARATOR\n");
            continue;
        }
        quoted(run, item.text);
        // The id is optional because a popup has none in a menu template.
        if (item.id) run.out.str("  id ").dec(*item.id);
        const std::string flags = ne::menu_flag_words(item.flags);
        if (!flags.empty()) run.out.str("  ").str(flags);
        run.out.ch('\n');
    }
    held.warn_about(run, ne::menu_warning(menu));
}

void write_dialog(report& run, const ne::resource_entry& r, ne::byte_view bytes) {
    const held_bytes held(run, r, bytes);
    const ne::dialog_template d = ne::decode_dialog(bytes);
    // With the header cut, the fields below cannot be relied on, so only the warning is written.
    // Damage further on still lets the header and the decoded controls through, with the warning
    // after them.
    if (d.state == ne::dialog_state::header_cut) {
        held.warn_about(run, ne::dialog_warning(d));
        return;
    }
    const std::string style = ne::dialog_style_words(d.style);
    indent(run, 0);
    run.out.str("Style  ").str(style.empty() ? "none" : style).ch('\n');
    indent(run, 0);
    run.out.str("At ").sdec(d.x).str(", ").sdec(d.y).str("  size ").sdec(d.cx).str(" x ").sdec(d.cy).ch('\n');
    // Menu and class are left out when the dialog names neither, while the caption is written even
    // when empty.
    if (d.menu.id || !d.menu.text.empty()) {
        indent(run, 0);
        run.out.str("Menu  ");
        write_template_name(run, d.menu);
        run.out.ch('\n');
    }
    if (!d.class_name.empty()) {
        indent(run, 0);
        run.out.str("Class  ");
        quoted(run, d.class_name);
        run.out.ch('\n');
    }
    indent(run, 0);
    run.out.str("Caption  ");
    quoted(run, d.caption);
    run.out.ch('\n');
    if (d.has_font) {
        indent(run, 0);
        run.out.str("Font  ").dec(d.point_size).str(" point ");
        quoted(run, d.face);
        run.out.ch('\n');
    }
    indent(run, 0);
    // This is the count the decoder reports, not the length of d.controls; fewer controls may
    // follow when the template is damaged.
    run.out.str("Controls  ").dec(d.control_count).ch('\n');
    for (const ne::dialog_control& c : d.controls) write_control(run, c);
    held.warn_about(run, ne::dialog_warning(d));
}

void write_accelerators(report& run, const ne::resource_entry& r, ne::byte_view bytes) {
    const held_bytes held(run, r, bytes);
    const ne::accelerator_table table = ne::decode_accelerators(bytes);
    for (const ne::accelerator& a : table.entries) {
        indent(run, 0);
        write_accelerator_key(run, a);
        run.out.str("  id ").dec(a.id);
        const std::string flags = ne::accelerator_flag_words(a.flags);
        if (!flags.empty()) run.out.str("  ").str(flags);
        run.out.ch('\n');
    }
    held.warn_about(run, ne::accelerator_warning(table));
}

void write_name_table(report& run, const ne::resource_entry& r, ne::byte_view bytes) {
    const held_bytes held(run, r, bytes);
    const ne::name_table_resource table = ne::decode_name_table(bytes);
    for (const ne::name_table_entry_resource& e : table.entries) {
        indent(run, 0);
        // An entry's type is either a text or a number; the number is used only when the text is
        // empty.
        if (!e.type_name.empty()) {
            quoted(run, e.type_name);
        } else {
            run.out.str(name_table_number(e.type, true));
        }
        run.out.str("  ").str(name_table_number(e.id, false)).str("  ");
        quoted(run, e.name);
        run.out.ch('\n');
    }
    held.warn_about(run, ne::name_table_warning(table));
}

}  // namespace nepeek
