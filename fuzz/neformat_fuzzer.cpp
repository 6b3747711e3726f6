// Opens the fuzzer's bytes as an executable with each rule for finding the
// new header and reads everything the NE library decodes: the DOS header and
// the new header's position, every field of the NE header, every segment
// row with its data and its relocation records, every entry bundle and entry
// point, every name of both name tables, every module reference with its
// name, the imported names and the resident names in both of their extents,
// every resource with the version information of a version resource and the
// decoded string tables, menus, dialogs, accelerators and name tables, the
// directory of a group icon or cursor and the head of an image, the
// built-in name of every import by ordinal and the directory of bound DLLs;
// then the CodeView data at the file's end, each directory entry with its
// subsection, modules and public symbols. The same bytes are then a bound
// file to the configuration-block reader, and their first 514 bytes a
// stored block to convert. What is read is folded into a digest kept in a
// volatile, so that nothing is left unread.
//
// Besides the sanitizers' checks, the library keeps its own word: a table
// holds no more of the file than its extent, a whole table holds all of it,
// walks move forward, a relocation block is as long as its count says, and
// a converted block is in the current layout without a base.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "io/input_file.h"
#include "neformat/accelerator_resource.h"
#include "neformat/bound_dlls.h"
#include "neformat/builtin_names.h"
#include "neformat/codeview.h"
#include "neformat/codeview_directory.h"
#include "neformat/codeview_subsection.h"
#include "neformat/codeview_symbols.h"
#include "neformat/codeview_types.h"
#include "neformat/config_block.h"
#include "neformat/bitmap_info.h"
#include "neformat/config_reader.h"
#include "neformat/dialog_resource.h"
#include "neformat/entry_table.h"
#include "neformat/font_resource.h"
#include "neformat/icon_group.h"
#include "neformat/image.h"
#include "neformat/menu_resource.h"
#include "neformat/name_table.h"
#include "neformat/name_table_resource.h"
#include "neformat/resource_table.h"
#include "neformat/signatures.h"
#include "neformat/string_table_resource.h"
#include "neformat/version_info.h"
#include "neformat/window_styles.h"

namespace {

constexpr const char* FILE_NAME = "f.exe";

constexpr ne::new_header_rule RULES[] = {
    ne::new_header_rule::relocation_mark,
    ne::new_header_rule::dos_image_size,
    ne::new_header_rule::trust_lfanew,
    ne::new_header_rule::at_offset_zero,
};

volatile std::uint64_t sink;

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "neformat fuzzer: %s\n", what);
    std::abort();
}

// A running digest of everything read. Bytes are hashed by the standard
// library, outside the coverage feedback: a loop here would cost a callback
// for every byte of every name, and tell the fuzzer nothing.
class digest {
public:
    void add(std::uint64_t value) { state_ = (state_ ^ value) * 0x100000001B3u; }
    void add(std::string_view text) {
        add(text.size());
        add(std::hash<std::string_view>{}(text));
    }
    void add(ne::byte_view bytes) { add(bytes.chars()); }
    void add(const char* text) { add(text ? std::string_view(text) : std::string_view("<none>")); }
    template <class T>
    void add(const std::optional<T>& value) {
        add(value.has_value());
        if (value) add(std::uint64_t{*value});
    }
    std::uint64_t value() const { return state_; }

private:
    std::uint64_t state_ = 0xCBF29CE484222325u;
};

// The bytes of segment data, relocation records and version resources one
// input may have read, and as many of CodeView subsections. Thousands of
// segment rows, resources or directory entries of a small file can all
// place blocks of up to 512 KB, zero past the file's end, and reading each
// of them would take far longer than anything it finds.
class read_budget {
public:
    bool take(std::uint64_t bytes) {
        if (bytes > left_) return false;
        left_ -= bytes;
        return true;
    }
    std::uint64_t left() const { return left_; }

private:
    std::uint64_t left_ = 1u << 20;
};

void check_table(const ne::table_bytes& table) {
    if (table.held > table.bytes.size()) finding("a table holds more bytes than its extent");
    if (table.state == ne::table_state::whole && table.held != table.bytes.size()) {
        finding("a whole table without all of its bytes");
    }
    if ((table.state == ne::table_state::too_large || table.state == ne::table_state::absent) &&
        !table.bytes.empty()) {
        finding("a table too large or absent with bytes");
    }
}

void touch_table(digest& d, const ne::table_bytes& table) {
    check_table(table);
    d.add(static_cast<std::uint64_t>(table.state));
    d.add(table.file_offset);
    d.add(table.cut_at);
    d.add(static_cast<std::uint64_t>(table.error));
    d.add(table.held);
    d.add(table.held_view());
    d.add(table.is_whole());
}

void touch_location(digest& d, const ne::new_header_location& where) {
    const ne::mz_header& dos = where.dos;
    for (std::uint64_t field : {std::uint64_t{dos.e_magic}, std::uint64_t{dos.e_cblp}, std::uint64_t{dos.e_cp},
                                std::uint64_t{dos.e_cparhdr}, std::uint64_t{dos.e_lfarlc},
                                std::uint64_t{dos.e_lfanew}, std::uint64_t{ne::mz_image_size(dos)}}) {
        d.add(field);
    }
    d.add(where.dos_bytes);
    d.add(static_cast<std::uint64_t>(where.error));
    d.add(static_cast<std::uint64_t>(where.how));
    d.add(where.offset);
    d.add(where.signature);
    d.add(where.lfanew_signature);
    d.add(where.is_dos_executable());
    d.add(where.found());
    if (where.signature) d.add(ne::signature_letters(*where.signature));
}

void touch_header(digest& d, const ne::decoded<ne::ne_header>& decoded) {
    const ne::ne_header& h = decoded.value;
    d.add(static_cast<std::uint64_t>(decoded.state));
    d.add(decoded.cut_at);
    d.add(static_cast<std::uint64_t>(decoded.error));
    for (std::uint64_t field :
         {std::uint64_t{h.ne_magic}, std::uint64_t{h.ne_ver}, std::uint64_t{h.ne_rev}, std::uint64_t{h.ne_enttab},
          std::uint64_t{h.ne_cbenttab}, std::uint64_t{h.ne_crc}, std::uint64_t{h.ne_flags},
          std::uint64_t{h.ne_autodata}, std::uint64_t{h.ne_heap}, std::uint64_t{h.ne_stack},
          std::uint64_t{h.ne_csip}, std::uint64_t{h.ne_sssp}, std::uint64_t{h.ne_cseg}, std::uint64_t{h.ne_cmod},
          std::uint64_t{h.ne_cbnrestab}, std::uint64_t{h.ne_segtab}, std::uint64_t{h.ne_rsrctab},
          std::uint64_t{h.ne_restab}, std::uint64_t{h.ne_modtab}, std::uint64_t{h.ne_imptab},
          std::uint64_t{h.ne_nrestab}, std::uint64_t{h.ne_cmovent}, std::uint64_t{h.ne_align},
          std::uint64_t{h.ne_cres}, std::uint64_t{h.ne_exetyp}, std::uint64_t{h.ne_flagsothers},
          std::uint64_t{h.ne_pretthunks}, std::uint64_t{h.ne_psegrefbytes}, std::uint64_t{h.ne_swaparea},
          std::uint64_t{h.ne_expver}}) {
        d.add(field);
    }
}

void touch_segment_row(digest& d, const ne::segment_entry& row, std::uint16_t ne_align) {
    d.add(row.ns_sector);
    d.add(row.ns_cbseg);
    d.add(row.ns_flags);
    d.add(row.ns_minalloc);
    d.add(ne::segment_file_offset(row, ne_align));
}

// A length-prefixed name at `offset` of the imported names, cut at the
// table's end.
ne::byte_view imported_name(ne::byte_view names, std::uint16_t offset) {
    const std::optional<std::uint8_t> length = names.u8(offset);
    if (!length) return {};
    const ne::byte_view rest = names.tail(std::size_t{offset} + 1);
    return rest.slice(0, std::min<std::size_t>(*length, rest.size())).value_or(ne::byte_view());
}

// Module references are matched with the built-in modules in upper case, as
// the tools write them.
std::string upper_case(ne::byte_view name) {
    std::string text(name.chars());
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

void touch_relocation_record(digest& d, ne::image& exe, ne::byte_view imported_names,
                             const ne::relocation_record& r) {
    d.add(r.nr_stype);
    d.add(r.nr_flags);
    d.add(r.nr_soff);
    d.add(r.additive());
    switch (r.target_type()) {
    case ne::NR_INTERNAL_REF:
        d.add(r.nr_segno());
        d.add(r.nr_res());
        d.add(r.nr_entry());
        if (r.nr_segno() != ne::NR_MOVABLE_SEGMENT) {
            if (const auto target = exe.held_segment(r.nr_segno())) d.add(target->ns_flags);
        }
        break;
    case ne::NR_IMPORT_ORDINAL: {
        const ne::byte_view module = imported_name(imported_names, exe.module_name_offset(r.nr_mod()));
        d.add(module);
        d.add(ne::builtin_import_name(upper_case(module), r.nr_proc()));
        break;
    }
    case ne::NR_IMPORT_NAME:
        d.add(imported_name(imported_names, exe.module_name_offset(r.nr_mod())));
        d.add(imported_name(imported_names, r.nr_proc()));
        break;
    case ne::NR_OS_FIXUP:
        d.add(r.nr_ostype());
        d.add(r.nr_osres());
        break;
    }
}

void touch_relocation_block(digest& d, ne::image& exe, read_budget& budget, ne::byte_view imported_names,
                            std::uint64_t records_at) {
    const std::uint64_t max_count = std::min<std::uint64_t>(0xFFFF, budget.left() / ne::relocation_record::SIZE);
    const ne::relocation_block block = exe.read_relocations(records_at, static_cast<std::uint32_t>(max_count));
    d.add(block.count_at);
    d.add(block.count);
    d.add(block.stored_count);
    d.add(static_cast<std::uint64_t>(block.error));
    touch_table(d, block.records);
    if (block.count && *block.count != block.stored_count) finding("a relocation count unlike the word read");
    if (block.records.state == ne::table_state::too_large) return;
    if (block.records.bytes.size() != std::size_t{block.stored_count} * ne::relocation_record::SIZE) {
        finding("a relocation block unlike its count");
    }
    budget.take(block.records.bytes.size());
    // The records the file holds, and the first one past its end: those
    // after it are zeros as well.
    const ne::byte_view records = block.records.view();
    const std::size_t walked = std::min(records.size(), block.records.held + ne::relocation_record::SIZE);
    ne::relocation_record r;
    for (std::size_t at = 0; at < walked; at += ne::relocation_record::SIZE) {
        if (!ne::decode_relocation_record(records.tail(at), r)) finding("a relocation record cut inside its block");
        touch_relocation_record(d, exe, imported_names, r);
    }
}

// Every row, its data and the relocation records after it; segments whose
// records lie in the same place are walked once.
void touch_segments(digest& d, ne::image& exe, read_budget& budget, ne::byte_view imported_names) {
    const ne::ne_header& h = exe.header().value;
    touch_table(d, exe.segment_table());
    // Rows from the first one the file does not hold lie past its end, the
    // last one too; rows past the table are none.
    for (std::uint32_t number = 0; number <= std::uint32_t{h.ne_cseg} + 1 && number <= 0xFFFF; ++number) {
        const std::optional<ne::segment_entry> row = exe.held_segment(static_cast<std::uint16_t>(number));
        d.add(row.has_value());
        if (row) {
            touch_segment_row(d, *row, h.ne_align);
        } else if (number != 0 && number < h.ne_cseg) {
            number = h.ne_cseg - 1u;
        }
    }
    std::set<std::uint64_t> walked;
    for (const ne::segment_entry& row : exe.segments()) {
        touch_segment_row(d, row, h.ne_align);
        const std::uint64_t data_at = ne::segment_file_offset(row, h.ne_align);
        // A length of 0 with data in the file stands for 64 KB.
        std::uint32_t length = row.ns_cbseg;
        if (length == 0 && row.ns_sector != 0) length = 0x10000;
        if (row.ns_sector != 0 && budget.take(length)) touch_table(d, exe.read_block(data_at, length));
        if ((row.ns_flags & ne::NS_RELOCINFO) && walked.insert(data_at + length).second) {
            touch_relocation_block(d, exe, budget, imported_names, data_at + length);
        }
    }
}

void touch_entry_table(digest& d, ne::image& exe) {
    const ne::table_bytes& table = exe.entry_table();
    touch_table(d, table);
    const ne::byte_view bytes = table.view();
    for (std::size_t at = 0;;) {
        const ne::entry_bundle_step step = ne::read_entry_bundle(bytes, at);
        d.add(static_cast<std::uint64_t>(step.kind));
        const ne::entry_bundle& bundle = step.bundle;
        d.add(bundle.count);
        d.add(bundle.indicator);
        d.add(bundle.entry_size());
        const unsigned present = bundle.entries_present();
        if (present > bundle.count) finding("a bundle with more entries than its count");
        d.add(present);
        if (bundle.indicator != ne::BUNDLE_UNUSED) {
            for (unsigned i = 0; i < present; ++i) {
                const ne::entry_point point = bundle.entry(i);
                d.add(point.flags);
                d.add(point.segment);
                d.add(point.offset);
                if (const auto segment = exe.held_segment(point.segment)) d.add(segment->ns_flags);
            }
        }
        if (step.kind != ne::bundle_step::bundle) break;
        if (step.next <= at) finding("an entry-table walk that does not move forward");
        at = step.next;
    }
}

void touch_name_table(digest& d, const ne::table_bytes& table) {
    touch_table(d, table);
    const ne::byte_view bytes = table.view();
    d.add(ne::resident_name_table_size(bytes));
    for (std::size_t at = 0;;) {
        const ne::name_table_step step = ne::read_name_table_entry(bytes, at);
        d.add(static_cast<std::uint64_t>(step.kind));
        if (step.kind != ne::name_step::entry) break;
        d.add(step.entry.name);
        d.add(step.entry.ordinal);
        if (step.next <= at) finding("a name-table walk that does not move forward");
        at = step.next;
    }
}

// Every module reference and the name it points to.
void touch_module_references(digest& d, ne::image& exe, ne::byte_view imported_names) {
    const std::uint16_t count = exe.header().value.ne_cmod;
    const ne::table_bytes& references = exe.module_references();
    touch_table(d, references);
    // The references the file holds, then the last one and one past the
    // table: all those between them are 0.
    const std::uint32_t held = static_cast<std::uint32_t>(references.held / 2);
    for (std::uint32_t index = 0; index <= std::uint32_t{count} + 1 && index <= 0xFFFF; ++index) {
        if (index > held && index < count) index = count;
        const std::uint16_t offset = exe.module_name_offset(static_cast<std::uint16_t>(index));
        d.add(offset);
        d.add(imported_name(imported_names, offset));
    }
}

void touch_resource_id(digest& d, const ne::resource_id& id, ne::resource_form form, bool is_type) {
    d.add(static_cast<std::uint64_t>(id.kind));
    d.add(id.number);
    d.add(id.name);
    if (id.kind == ne::resource_id::integer) d.add(ne::resource_number_text(id, form, is_type));
}

void touch_version_info(digest& d, ne::image& exe, read_budget& budget, const ne::resource_entry& resource) {
    // A version block's total length is a word, so the root never needs more.
    const std::uint32_t wanted = std::min<std::uint32_t>(resource.length, 0xFFFF);
    if (!budget.take(wanted)) return;
    const ne::table_bytes bytes = exe.read_block(resource.offset, wanted);
    touch_table(d, bytes);
    const std::optional<ne::version_info> info = ne::decode_version_info(bytes.held_view());
    d.add(info.has_value());
    if (!info) return;
    d.add(info->has_fixed_info);
    d.add(info->damaged);
    for (std::uint16_t part : info->file_version) d.add(part);
    for (std::uint16_t part : info->product_version) d.add(part);
    d.add(ne::version_file_flags_words(info->file_flags, info->file_flags_mask));
    d.add(ne::version_os_words(info->file_os));
    d.add(ne::version_file_type_word(info->file_type));
    if (const auto subtype = ne::version_file_subtype_word(info->file_type, info->file_subtype)) d.add(*subtype);
    for (const ne::version_language& language : info->languages) {
        d.add(language.key);
        for (const ne::version_string& s : language.strings) {
            d.add(s.key);
            d.add(s.value);
        }
    }
}

// A group directory (types 14 and 12) or the head of an image (3, 1, 2).
void touch_image_resource(digest& d, ne::image& exe, read_budget& budget, const ne::resource_entry& resource) {
    const std::uint16_t type = resource.type.number;
    // A directory's count is a word; a head and its IHDR are far shorter.
    const std::uint32_t limit = type == ne::RT_GROUP_ICON || type == ne::RT_GROUP_CURSOR
                                    ? ne::ICON_GROUP_HEADER_SIZE + 0xFFFF * ne::ICON_GROUP_ENTRY_SIZE
                                    : 256;
    const std::uint32_t wanted = std::min<std::uint32_t>(resource.length, limit);
    if (!budget.take(wanted)) return;
    const ne::table_bytes bytes = exe.read_block(resource.offset, wanted);
    touch_table(d, bytes);
    ne::byte_view held = bytes.held_view();
    if (type == ne::RT_GROUP_ICON || type == ne::RT_GROUP_CURSOR) {
        const ne::icon_group group = ne::decode_icon_group(
            held, type == ne::RT_GROUP_ICON ? ne::icon_group_layout::icon : ne::icon_group_layout::cursor);
        if (group.entries.size() > group.count) finding("a group with more entries than its count");
        d.add(static_cast<std::uint64_t>(group.state));
        d.add(group.type);
        for (const ne::icon_group_entry& e : group.entries) {
            for (std::uint64_t field : {std::uint64_t{e.width}, std::uint64_t{e.height}, std::uint64_t{e.colour_count},
                                        std::uint64_t{e.planes}, std::uint64_t{e.bit_count},
                                        std::uint64_t{e.bytes_in_resource}, std::uint64_t{e.image_id}}) {
                d.add(field);
            }
        }
        return;
    }
    if (type == ne::RT_CURSOR) held = held.tail(4);  // the hotspot
    const ne::bitmap_info info = ne::decode_bitmap_info(held);
    for (std::uint64_t field : {std::uint64_t{static_cast<std::uint8_t>(info.format)},
                                std::uint64_t{static_cast<std::uint8_t>(info.state)},
                                std::uint64_t{static_cast<std::uint32_t>(info.width)},
                                std::uint64_t{static_cast<std::uint32_t>(info.height)}, std::uint64_t{info.bit_count},
                                std::uint64_t{info.compression}, info.bits_offset()}) {
        d.add(field);
    }
}

// A font (type 8) with its names, or a font directory (type 7).
void touch_font_resource(digest& d, ne::image& exe, read_budget& budget, const ne::resource_entry& resource) {
    const std::uint32_t wanted = std::min<std::uint32_t>(resource.length, 0xFFFF);
    if (!budget.take(wanted)) return;
    const ne::table_bytes bytes = exe.read_block(resource.offset, wanted);
    touch_table(d, bytes);
    const ne::byte_view held = bytes.held_view();
    if (resource.type.number == ne::RT_FONT) {
        const ne::font_header font = ne::decode_font_header(held);
        d.add(font.whole);
        d.add(font.metrics.points);
        d.add(font.metrics.copyright);
        for (const ne::font_name& name : {font.device, font.face}) {
            if (name.state == ne::font_name_state::whole && name.text.chars().find('\0') != std::string_view::npos) {
                finding("a font name holding its NUL");
            }
            d.add(static_cast<std::uint64_t>(name.state));
            d.add(name.text);
        }
        return;
    }
    const ne::font_directory directory = ne::decode_font_directory(held);
    if (directory.entries.size() > directory.count) finding("a font directory with more fonts than its count");
    d.add(directory.cut_short);
    for (const ne::font_directory_entry& e : directory.entries) {
        d.add(e.ordinal);
        d.add(e.metrics.pixel_height);
        d.add(e.device_name);
        d.add(e.face_name);
    }
}

// A string table, menu, dialog, accelerator table or name table (types 6,
// 4, 5, 9 and 15), with the words their flags and styles are written in.
void touch_text_resource(digest& d, ne::image& exe, read_budget& budget, const ne::resource_entry& resource) {
    const std::uint32_t wanted = std::min<std::uint32_t>(resource.length, 0xFFFF);
    if (!budget.take(wanted)) return;
    const ne::table_bytes bytes = exe.read_block(resource.offset, wanted);
    touch_table(d, bytes);
    const ne::byte_view held = bytes.held_view();
    switch (resource.type.number) {
    case ne::RT_STRING: {
        const ne::string_table table = ne::decode_string_table(held);
        d.add(static_cast<std::uint64_t>(table.state));
        for (const ne::table_string& s : table.strings) {
            if (s.index >= ne::STRINGS_PER_BLOCK) finding("a string past its block's 16");
            d.add(ne::string_id(resource.id, s.index));
            d.add(s.text);
        }
        return;
    }
    case ne::RT_MENU: {
        const ne::menu_template menu = ne::decode_menu(held);
        d.add(static_cast<std::uint64_t>(menu.state));
        for (const ne::menu_item& item : menu.items) {
            if (item.depth >= ne::MENU_DEPTH_LIMIT) finding("a menu item nested past the limit");
            d.add(item.depth);
            d.add(item.id);
            d.add(item.text);
            d.add(ne::menu_flag_words(item.flags));
            d.add(ne::is_separator(item));
        }
        return;
    }
    case ne::RT_DIALOG: {
        const ne::dialog_template dialog = ne::decode_dialog(held);
        if (dialog.controls.size() > dialog.control_count) finding("a dialog with more controls than its count");
        d.add(static_cast<std::uint64_t>(dialog.state));
        d.add(ne::dialog_style_words(dialog.style));
        for (ne::byte_view text : {dialog.menu.text, dialog.class_name, dialog.caption, dialog.face}) d.add(text);
        for (const ne::dialog_control& c : dialog.controls) {
            d.add(ne::control_style_words(c.style, c.predefined_class));
            d.add(c.predefined_class ? ne::predefined_class_name(*c.predefined_class) : nullptr);
            d.add(c.class_name);
            d.add(c.text.id);
            d.add(c.text.text);
            d.add(std::uint64_t{c.creation_data_size});
        }
        return;
    }
    case ne::RT_ACCELERATOR: {
        const ne::accelerator_table table = ne::decode_accelerators(held);
        d.add(static_cast<std::uint64_t>(table.state));
        for (const ne::accelerator& a : table.entries) {
            d.add(ne::accelerator_flag_words(a.flags));
            d.add(ne::virtual_key_name(a.key));
            d.add(a.id);
        }
        return;
    }
    case ne::RT_NAMETABLE: {
        const ne::name_table_resource table = ne::decode_name_table(held);
        d.add(static_cast<std::uint64_t>(table.state));
        for (const ne::name_table_entry_resource& e : table.entries) {
            d.add(e.type);
            d.add(e.id);
            d.add(e.type_name);
            d.add(e.name);
        }
        return;
    }
    default:
        return;
    }
}

void touch_resources(digest& d, ne::image& exe, read_budget& budget) {
    const ne::ne_header& h = exe.header().value;
    d.add(ne::resource_table_size(h));
    touch_table(d, exe.resource_table_bytes());
    const ne::resource_table& table = exe.resources();
    d.add(static_cast<std::uint64_t>(table.form));
    d.add(static_cast<std::uint64_t>(table.state));
    d.add(table.shift);
    if (table.form != ne::resource_form_of(h)) finding("a resource table of the other form");
    for (const ne::resource_entry& r : table.resources) {
        touch_resource_id(d, r.type, table.form, true);
        touch_resource_id(d, r.id, table.form, false);
        d.add(ne::windows_resource_type_name(r.type.number));
        for (std::uint64_t field : {std::uint64_t{r.offset}, std::uint64_t{r.length}, std::uint64_t{r.flags},
                                    std::uint64_t{r.placed}, std::uint64_t{r.moveable}, std::uint64_t{r.preload},
                                    std::uint64_t{r.discardable}}) {
            d.add(field);
        }
        // Type 16 is a version resource in the Windows form only.
        if (table.form == ne::resource_form::windows && r.type.kind == ne::resource_id::integer &&
            r.type.number == ne::RT_VERSION) {
            touch_version_info(d, exe, budget, r);
        }
        if (table.form == ne::resource_form::windows && r.type.kind == ne::resource_id::integer &&
            (r.type.number == ne::RT_GROUP_ICON || r.type.number == ne::RT_GROUP_CURSOR ||
             r.type.number == ne::RT_ICON || r.type.number == ne::RT_CURSOR || r.type.number == ne::RT_BITMAP)) {
            touch_image_resource(d, exe, budget, r);
        }
        if (table.form == ne::resource_form::windows && r.type.kind == ne::resource_id::integer) {
            touch_text_resource(d, exe, budget, r);
        }
        if (table.form == ne::resource_form::windows && r.type.kind == ne::resource_id::integer &&
            (r.type.number == ne::RT_FONT || r.type.number == ne::RT_FONTDIR)) {
            touch_font_resource(d, exe, budget, r);
        }
    }
}

void touch_bound_dlls(digest& d, ne::image& exe) {
    const ne::bound_dll_directory directory = ne::read_bound_dll_directory(exe);
    d.add(static_cast<std::uint64_t>(directory.state));
    d.add(directory.entries_size);
    d.add(directory.cut_at);
    d.add(static_cast<std::uint64_t>(directory.error));
    for (const ne::dll_directory_entry& entry : directory.entries) {
        d.add(entry.module_name);
        d.add(entry.image_position);
    }
}

// Everything but the two tables whose extent is the caller's.
void touch_image(digest& d, ne::image& exe, read_budget& budget, ne::imported_names_extent imports) {
    const ne::table_bytes& imported_names = exe.imported_names(imports);
    touch_table(d, imported_names);
    touch_segments(d, exe, budget, imported_names.view());
    touch_entry_table(d, exe);
    touch_name_table(d, exe.nonresident_names());
    touch_module_references(d, exe, imported_names.view());
    touch_resources(d, exe, budget);
    touch_bound_dlls(d, exe);
}

// The tables an image reads in the extent its first call fixes.
void touch_extents(digest& d, ne::image& exe, ne::imported_names_extent imports,
                   ne::resident_names_extent residents) {
    const ne::table_bytes& imported_names = exe.imported_names(imports);
    touch_table(d, imported_names);
    touch_module_references(d, exe, imported_names.view());
    touch_name_table(d, exe.resident_names(residents));
}

void touch_cv_failure(digest& d, const std::optional<ne::cv_failure>& failure) {
    d.add(failure.has_value());
    if (!failure) return;
    d.add(static_cast<std::uint64_t>(failure->what));
    d.add(static_cast<std::uint64_t>(failure->error));
}

void touch_cv_block(digest& d, const ne::cv_block& block) {
    if (block.held > block.bytes.size()) finding("a CodeView block holds more bytes than were asked for");
    d.add(block.bytes.size());
    d.add(block.view());
    touch_cv_failure(d, block.failure);
}

void touch_cv_type(digest& d, std::uint16_t type_index) {
    const ne::cv_type type = ne::describe_cv_type(type_index);
    d.add(static_cast<std::uint64_t>(type.kind));
    d.add(type.base_name);
    d.add(static_cast<std::uint64_t>(type.mode));
}

void touch_cv_publics(digest& d, ne::byte_view records, ne::cv_public_layout layout) {
    ne::cv_public_walk walk(records, layout);
    while (const std::optional<ne::cv_public> symbol = walk.next()) {
        d.add(symbol->segment);
        d.add(symbol->offset);
        d.add(symbol->name);
        touch_cv_type(d, symbol->type_index);
    }
}

void touch_cv_module(digest& d, const ne::cv_subsection& subsection) {
    const ne::byte_view bytes = subsection.bytes.view();
    d.add(ne::cv_module_name_offset(bytes));
    const std::optional<ne::cv_module> module = ne::decode_cv_module(bytes, subsection.name_record.view());
    d.add(module.has_value());
    if (!module) return;
    d.add(module->segment_count);
    d.add(module->name);
    // The ranges the subsection holds: it answers none from the first one
    // it does not.
    for (std::size_t index = 0; index < module->segment_count; ++index) {
        const std::optional<ne::cv_code_range> range = module->code_range(index);
        if (!range) break;
        d.add(range->segment);
        d.add(range->offset);
        d.add(range->size);
    }
}

void touch_cv_subsection(digest& d, const ne::cv_subsection& subsection) {
    d.add(static_cast<std::uint64_t>(subsection.kind));
    d.add(subsection.overflow);
    touch_cv_block(d, subsection.bytes);
    touch_cv_block(d, subsection.name_record);
    touch_cv_failure(d, subsection.failure);
    const ne::byte_view bytes = subsection.bytes.view();
    switch (subsection.kind) {
    case ne::cv_subsection_kind::older_module:
        if (const auto module = ne::decode_cv_older_module(bytes)) {
            d.add(module->segment);
            d.add(module->offset);
            d.add(module->size);
            d.add(module->name);
        }
        break;
    case ne::cv_subsection_kind::module: touch_cv_module(d, subsection); break;
    case ne::cv_subsection_kind::publics: touch_cv_publics(d, bytes, ne::cv_public_layout::publics); break;
    case ne::cv_subsection_kind::global_publics:
        touch_cv_publics(d, bytes, ne::cv_public_layout::global_publics);
        break;
    case ne::cv_subsection_kind::unread:
    case ne::cv_subsection_kind::pcode: break;
    }
}

// The CodeView data at the file's end: every directory entry and the
// subsection it places, with its modules and public symbols.
void touch_codeview(digest& d, io::input_file& file) {
    // Directories of a chain may list the same bytes again and again; far
    // more entries than any file holds is where the fuzzer stops.
    constexpr std::size_t MAX_ENTRIES = 1u << 16;
    ne::file_reader reader(file);
    const ne::codeview_search search = ne::find_codeview(reader);
    touch_cv_failure(d, search.failure);
    d.add(search.found.has_value());
    if (!search.found) return;
    d.add(search.found->base);
    d.add(search.found->directory);
    d.add(static_cast<std::uint64_t>(search.found->layout));
    read_budget budget;
    ne::cv_directory_walk walk(reader, *search.found);
    std::size_t entries = 0;
    for (; entries < MAX_ENTRIES; ++entries) {
        const std::optional<ne::cv_dir_entry> entry = walk.next();
        if (!entry) break;
        d.add(entry->type);
        d.add(entry->offset);
        d.add(entry->size);
        const std::uint32_t wanted = std::min(entry->size, ne::CV_LARGEST_SUBSECTION);
        if (budget.take(std::uint64_t{wanted} + ne::CV_NAME_RECORD_SIZE)) {
            touch_cv_subsection(d, ne::read_cv_subsection(reader, *search.found, *entry));
        }
    }
    if (entries < MAX_ENTRIES) {
        d.add(static_cast<std::uint64_t>(walk.end()));
        touch_cv_failure(d, walk.failure());
    }
}

void touch_config_block(digest& d, const ne::cfg_block& block) {
    d.add(ne::byte_view(block.bytes.data(), block.bytes.size()));
    d.add(block.layout_signature());
    d.add(block.product_code());
    d.add(ne::product_code_known(block.product_code()));
    d.add(block.base_offset());
    d.add(block.switches_offset());
    d.add(block.version_offset());
}

// The configuration blocks of a bound file: the search for one image, with
// every message, then the walks from the file's start, as a report makes
// it, and from each image after the block found, to the chain's end.
void touch_config_blocks(digest& d, io::input_file& file, bool trust_lfanew, int wanted_image) {
    // The chain's images each lie after the one before, so this is far more
    // than a 16 KB file can hold; a chain that comes back ends sooner.
    constexpr int MAX_WALKS = 256;
    ne::config_reader_state state;
    state.trust_lfanew = trust_lfanew;
    ne::config_messages messages;
    ne::cfg_block block;
    std::uint32_t block_position = 0;
    int result = ne::find_config_block(state, "NEFORMAT", 2, &file, FILE_NAME, wanted_image, &block_position,
                                       &block, messages);
    std::uint32_t position = 0;
    std::set<std::uint32_t> walked;
    for (int walk = 0; walk < MAX_WALKS && result == ne::CFG_OK; ++walk) {
        touch_config_block(d, block);
        d.add(block_position);
        if (position == ne::NO_POSITION || !walked.insert(position).second) break;
        std::uint32_t next_position = 0;
        result = ne::read_config_block(state, 2, position, &block, &block_position, &next_position, messages);
        position = next_position;
    }
    d.add(static_cast<std::uint32_t>(result));
    for (const std::string& text : messages) d.add(text);
}

// The file's first bytes as a stored block, converted in both readings of
// its far addresses.
void touch_layout_conversion(digest& d, const std::uint8_t* data, std::size_t size) {
    ne::cfg_block stored;
    std::copy_n(data, std::min(size, stored.bytes.size()), stored.bytes.begin());
    for (bool in_ne_image : {false, true}) {
        ne::cfg_block current;
        const bool converted = ne::convert_to_current_layout(stored, in_ne_image, current);
        d.add(converted);
        if (converted) {
            if (current.layout_signature() != ne::CFG_LAYOUT_C5) finding("a block converted to another layout");
            if (current.base_offset() != 0) finding("a converted block with a base");
            touch_config_block(d, current);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    io::memory_files files;
    files.add(FILE_NAME, std::vector<std::uint8_t>(data, data + size));
    const auto file = files.open_read(FILE_NAME);
    digest d;
    read_budget budget;
    // Rules that find the header in the same place find the same tables.
    std::set<std::uint32_t> walked;
    for (ne::new_header_rule rule : RULES) {
        ne::image first(*file, rule);
        d.add(first.file_size());
        touch_location(d, first.new_header());
        touch_header(d, first.header());
        if (!walked.insert(first.new_header().offset).second) continue;
        touch_image(d, first, budget, ne::imported_names_extent::window);
        touch_extents(d, first, ne::imported_names_extent::window, ne::resident_names_extent::header_offsets);

        ne::image second(*file, rule);
        touch_extents(d, second, ne::imported_names_extent::to_next_table, ne::resident_names_extent::table_size);
    }
    touch_codeview(d, *file);
    for (bool trust_lfanew : {false, true}) {
        for (int wanted_image : {0, 1, 2}) touch_config_blocks(d, *file, trust_lfanew, wanted_image);
    }
    touch_layout_conversion(d, data, size);
    sink = d.value();
    return 0;
}
