/*
 * Turns descriptions of resources into the bytes a fixture holds. A windows_resources object
 * collects entries, groups them by type and goes to the builder as a callback, which lays out data
 * and table once it is given the file offset of the data. os2_resources instead adds one segment
 * per resource straight away, so the builder's other segments have to be added before it. The
 * version and font functions produce the data of single resources, and font_file joins a font
 * directory and its fonts in a ready builder.
 */
#include "tests/builder/resource_builder.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace nebuild {

namespace {

// Counts from the start of `out`, so the result is aligned in the resource only when `out` itself
// begins at a multiple of 4 there.
void pad4(bytes& out) {
    while (out.size() % 4 != 0) out.push_back(0);
}

// Rounds up: 17 bytes at shift 4 are (17 + 15) / 16 = 2 units, and 0 bytes are 0 units. The table
// stores a length in one word, hence the limit.
std::uint16_t units_of(std::size_t bytes_count, unsigned shift) {
    const std::size_t unit = std::size_t{1} << shift;
    const std::size_t units = (bytes_count + unit - 1) / unit;
    if (units > 0xFFFF) throw std::length_error("resource beyond 65535 units");
    return static_cast<std::uint16_t>(units);
}

}  // namespace

windows_resources& windows_resources::add(resource r) {
    resources_.push_back(std::move(r));
    return *this;
}

windows_resources& windows_resources::patch_table(std::size_t offset, bytes raw) {
    patches_.emplace_back(offset, std::move(raw));
    return *this;
}

windows_resources& windows_resources::cut_table(std::size_t size) {
    cut_ = size;
    return *this;
}

// Types keep the order of their first appearance: types A, B, A give the groups {0, 2} and {1}.
// The layout and both offset lookups use this grouping, so they stay in step when the order
// changes here.
std::vector<std::vector<std::size_t>> windows_resources::groups() const {
    std::vector<std::vector<std::size_t>> result;
    std::vector<resource_key> types;
    for (std::size_t i = 0; i < resources_.size(); ++i) {
        auto found = std::find(types.begin(), types.end(), resources_[i].type);
        if (found == types.end()) {
            types.push_back(resources_[i].type);
            result.emplace_back();
            result.back().push_back(i);
        } else {
            result[static_cast<std::size_t>(found - types.begin())].push_back(i);
        }
    }
    return result;
}

// Adds up the sizes of the groups before the one that holds the resource. With two resources of
// one type and then one of another, index 2 gives 2 + 8 + 2 * 12 = 34. A later add() to an earlier
// group moves the result, so ask for offsets after the last resource is added.
std::size_t windows_resources::type_record_offset(std::size_t index) const {
    std::size_t at = 2;  // after the shift word
    for (const auto& group : groups()) {
        if (std::find(group.begin(), group.end(), index) != group.end()) return at;
        at += ne::RESOURCE_TYPE_RECORD_SIZE + group.size() * ne::RESOURCE_RECORD_SIZE;
    }
    throw std::out_of_range("no such resource");
}

// Skips the group's type record and the resources before this one in the group: index 2 of the
// example above lies at 34 + 8 = 42.
std::size_t windows_resources::record_offset(std::size_t index) const {
    for (const auto& group : groups()) {
        auto found = std::find(group.begin(), group.end(), index);
        if (found == group.end()) continue;
        return type_record_offset(index) + ne::RESOURCE_TYPE_RECORD_SIZE +
               static_cast<std::size_t>(found - group.begin()) * ne::RESOURCE_RECORD_SIZE;
    }
    throw std::out_of_range("no such resource");
}

// The conversion to resource_writer copies this object, so resources or patches added afterwards
// do not reach the builder.
void windows_resources::add_to(ne_builder& builder) const { builder.resources(*this); }

// Data are placed in the order added but the table is written in group order; offset_units,
// indexed like resources_, carries the positions from one to the other. data_offset changes words
// in the table, never its size, which ne_builder relies on.
resource_layout windows_resources::operator()(std::uint32_t data_offset) const {
    const auto grouped = groups();
    // The table gets shift_ as given, while the layout counts in units of at most 32768 bytes. A
    // test can thus store an absurd shift without an undefined shift or huge padding here.
    const unsigned shift = std::min<unsigned>(shift_, 15);
    const std::size_t unit = std::size_t{1} << shift;

    // The names follow the records and the zero type word; each name once.
    std::size_t records_size = 2 + 2;
    for (const auto& group : grouped) {
        records_size += ne::RESOURCE_TYPE_RECORD_SIZE + group.size() * ne::RESOURCE_RECORD_SIZE;
    }
    bytes names;
    std::map<std::string, std::uint16_t> name_offsets;
    // Gives the word stored for a type or id: an integer with bit 15 set, or the offset of the
    // name from the start of the table. One group of two resources makes records_size 4 + 8 + 24 =
    // 36, so the first name is at 36. The offsets hold only if the loops below write exactly
    // records_size bytes before the names.
    auto key_word = [&](const resource_key& key) -> std::uint16_t {
        if (key.number) return static_cast<std::uint16_t>(*key.number | ne::RESOURCE_ID_INTEGER);
        auto [at, added] = name_offsets.try_emplace(key.name, 0);
        if (added) {
            at->second = static_cast<std::uint16_t>(records_size + names.size());
            put_pascal(names, key.name);
        }
        return at->second;
    };

    resource_layout layout;
    std::vector<std::uint16_t> offset_units(resources_.size());
    bytes& data = layout.data;
    // Alignment is measured in the file, not in `data`, because data_offset need not be a multiple
    // of the unit. At data_offset 0x205 and shift 4, 11 zero bytes lead to 0x210, stored as 0x21.
    auto file_position = [&] { return std::size_t{data_offset} + data.size(); };
    for (std::size_t i = 0; i < resources_.size(); ++i) {
        while (file_position() % unit != 0) data.push_back(0);
        data.resize(data.size() + std::size_t{resources_[i].gap_units} * unit, 0);
        layout.offsets.push_back(static_cast<std::uint32_t>(file_position()));
        // Checked before the cast, which would otherwise wrap the position silently. At shift 0
        // this means that data can start no later than byte 65535.
        if ((file_position() >> shift) > 0xFFFF) throw std::length_error("resource data beyond 65535 units");
        offset_units[i] = static_cast<std::uint16_t>(file_position() >> shift);
        data.insert(data.end(), resources_[i].data.begin(), resources_[i].data.end());
        // The file holds the whole length the table gives.
        while (file_position() % unit != 0) data.push_back(0);
    }

    bytes& table = layout.table;
    put_u16(table, shift_);
    for (const auto& group : grouped) {
        put_u16(table, key_word(resources_[group.front()].type));
        put_u16(table, static_cast<std::uint16_t>(group.size()));
        put_u32(table, 0);
        for (std::size_t i : group) {
            const resource& r = resources_[i];
            // An override changes only the word in the table; the data stay where the layout put
            // them.
            put_u16(table, r.stored_offset.value_or(offset_units[i]));
            put_u16(table, r.stored_length.value_or(units_of(r.data.size(), shift)));
            put_u16(table, r.flags);
            put_u16(table, key_word(r.id));
            put_u32(table, 0);
        }
    }
    put_u16(table, 0);
    table.insert(table.end(), names.begin(), names.end());
    put_u8(table, 0);

    // Patches run in the order given, so a later one wins where two overlap. One that reaches past
    // the end grows the table, with zeros in the gap.
    for (const auto& [offset, raw] : patches_) {
        if (table.size() < offset + raw.size()) table.resize(offset + raw.size(), 0);
        std::copy(raw.begin(), raw.end(), table.begin() + static_cast<long>(offset));
    }
    // Comes after the patches, so patched bytes beyond the cut are dropped too. A size at or above
    // the table's has no effect.
    if (cut_ && *cut_ < table.size()) table.resize(*cut_);
    return layout;
}

os2_resources& os2_resources::add(std::uint16_t type, std::uint16_t name, bytes data,
                                  std::uint16_t segment_flags) {
    entries_.push_back({type, name, std::move(data), segment_flags});
    return *this;
}

void os2_resources::add_to(ne_builder& builder) const {
    resource_layout layout;
    for (const entry& e : entries_) {
        segment s;
        s.flags = e.flags;
        s.data = e.data;
        s.minalloc = static_cast<std::uint16_t>(e.data.size());
        builder.add_segment(s);
        put_u16(layout.table, e.type);
        put_u16(layout.table, e.name);
    }
    layout.count = static_cast<std::uint16_t>(entries_.size());
    // The data lie in segments, so the file offset is ignored and layout.data stays empty. The
    // lambda holds its own copy of the table.
    builder.resources([layout](std::uint32_t) { return layout; });
}

// An empty text still gives a value of one byte, the NUL.
version_block_description version_string(const std::string& key, const std::string& text) {
    version_block_description block;
    block.key = key;
    put_text(block.value, text);
    put_u8(block.value, 0);
    return block;
}

// Reserves the two length words and fills them in once the size is known. Each child is encoded in
// its own buffer and appended at a multiple of 4. The key "Translation" with a 4-byte value takes
// 4 + 12 + 4 = 20 bytes; padding after a child counts in the parent's length, not in the child's.
bytes encode_version_block(const version_block_description& block) {
    bytes out(4, 0);
    put_text(out, block.key);
    if (!block.key_without_nul) put_u8(out, 0);
    // A block with neither value nor children ends right after its key, without padding.
    if (!block.value.empty() || !block.children.empty()) pad4(out);
    out.insert(out.end(), block.value.begin(), block.value.end());
    for (const version_block_description& child : block.children) {
        pad4(out);
        bytes encoded = encode_version_block(child);
        out.insert(out.end(), encoded.begin(), encoded.end());
    }
    // Applies even when total_length is overridden. The value is part of `out`, so its length fits
    // a word as well.
    if (out.size() > 0xFFFF) throw std::length_error("version block over 65535 bytes");
    set_u16(out, 0, block.total_length.value_or(static_cast<std::uint16_t>(out.size())));
    set_u16(out, 2, block.value_length.value_or(static_cast<std::uint16_t>(block.value.size())));
    return out;
}

version_block_description version_tree(const version_description& described) {
    version_block_description root;
    root.key = "VS_VERSION_INFO";
    // The first number of each pair goes in the high half: {1, 2, 3, 4} becomes 0x00010002 and
    // 0x00030004. The dwords written below have to keep this order, since readers find the fixed
    // fields by position.
    auto version_words = [&](const std::array<std::uint16_t, 4>& v) {
        put_u32(root.value, static_cast<std::uint32_t>(v[0]) << 16 | v[1]);
        put_u32(root.value, static_cast<std::uint32_t>(v[2]) << 16 | v[3]);
    };
    put_u32(root.value, 0xFEEF04BD);  // signature
    put_u32(root.value, 0x00010000);  // structure version
    version_words(described.file_version);
    version_words(described.product_version);
    put_u32(root.value, described.file_flags_mask);
    put_u32(root.value, described.file_flags);
    put_u32(root.value, described.file_os);
    put_u32(root.value, described.file_type);
    put_u32(root.value, described.file_subtype);
    put_u32(root.value, 0);           // date, high and low
    put_u32(root.value, 0);

    version_block_description strings;
    strings.key = "StringFileInfo";
    version_block_description translations;
    translations.key = "VarFileInfo";
    version_block_description translation;
    translation.key = "Translation";
    for (const version_language_description& language : described.languages) {
        version_block_description table;
        table.key = language.key;
        for (const auto& [key, text] : language.strings) table.children.push_back(version_string(key, text));
        strings.children.push_back(table);
        // The key's digits: language, then code page.
        const unsigned long code = std::stoul(language.key, nullptr, 16);
        // "040904E4" gives the words 0x0409 and 0x04E4. Every language adds such a pair to the one
        // Translation value, in the order of the string tables.
        put_u16(translation.value, static_cast<std::uint16_t>(code >> 16));
        put_u16(translation.value, static_cast<std::uint16_t>(code & 0xFFFF));
    }
    translations.children.push_back(translation);
    if (described.var_file_info_first) {
        root.children = {translations, strings};
    } else {
        root.children = {strings, translations};
    }
    return root;
}

bytes version_resource(const version_description& described) { return encode_version_block(version_tree(described)); }

namespace {

constexpr std::size_t FONT_HEADER_SIZE = 118;         // FNT 2.0
constexpr std::size_t FONT_DIRECTORY_ENTRY_SIZE = 113;  // the header up to dfBitsOffset

}  // namespace

// Lays out header, character table, glyph bits and face name in that order, with offsets counted
// from the start of the resource. At a height of 13 the bits begin at 118 + 8 = 126 and the face
// at 139; with "Sample" and its NUL the whole is 146 bytes.
bytes font_resource(const font_description& font) {
    bytes header(FONT_HEADER_SIZE, 0);
    set_u16(header, 0, 0x0200);  // dfVersion
    const std::string copyright = "Fixture font";
    std::copy(copyright.begin(), copyright.end(), header.begin() + 6);
    set_u16(header, 68, font.points);
    set_u16(header, 70, 96);  // vertical and horizontal resolution
    set_u16(header, 72, 96);
    set_u16(header, 74, static_cast<std::uint16_t>(font.pixel_height - 2));  // ascent
    set_u16(header, 83, 400);                                                // weight
    set_u16(header, 86, 8);                                                  // pixel width
    set_u16(header, 88, font.pixel_height);
    header[90] = 0x21;  // variable pitch, Swiss
    set_u16(header, 91, 8);
    set_u16(header, 93, 8);
    header[95] = 0x20;  // one character: the space
    header[96] = 0x20;
    set_u16(header, 99, 2);

    // The character table (the character and the sentinel), the bits, the face.
    bytes table;
    const std::size_t bits_at = FONT_HEADER_SIZE + 2 * 4;
    put_u16(table, 8);
    put_u16(table, static_cast<std::uint16_t>(bits_at));
    put_u16(table, 0);
    put_u16(table, static_cast<std::uint16_t>(bits_at));
    // One byte per row is enough for a glyph 8 pixels wide; all zeros make the space blank.
    bytes bits(font.pixel_height, 0);
    const std::size_t face_at = bits_at + bits.size();
    set_u32(header, 105, static_cast<std::uint32_t>(face_at));  // dfFace
    set_u32(header, 113, static_cast<std::uint32_t>(bits_at));  // dfBitsOffset

    bytes out = header;
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), bits.begin(), bits.end());
    put_text(out, font.face);
    put_u8(out, 0);
    // Written to `out`, not to `header`, which has already been copied and whose total size was
    // unknown until now.
    set_u32(out, 2, static_cast<std::uint32_t>(out.size()));  // dfSize
    return out;
}

// Builds each font again and copies the start of its header, so the directory agrees with the FONT
// resource made from the same description. The copied dfFace remains an offset into that resource,
// not into the directory.
bytes font_directory(const std::vector<font_description>& fonts) {
    bytes out;
    put_u16(out, static_cast<std::uint16_t>(fonts.size()));
    for (const font_description& font : fonts) {
        put_u16(out, font.id);
        bytes resource = font_resource(font);
        out.insert(out.end(), resource.begin(), resource.begin() + FONT_DIRECTORY_ENTRY_SIZE);
        put_u8(out, 0);  // no device name
        put_text(out, font.face);
        put_u8(out, 0);
    }
    return out;
}

ne_builder font_file(const std::string& module_name, const std::vector<font_description>& fonts) {
    ne_builder b;
    // Fonts of 10 and 12 points with the face "Sample" give "FONTRES 100,96,96 : Sample 10 12".
    // The face comes from the first font, or the module name stands in when there are none.
    std::string description = "FONTRES 100,96,96 : " + (fonts.empty() ? module_name : fonts.front().face);
    for (const font_description& font : fonts) description += " " + std::to_string(font.points);
    b.dll(module_name).description(description).expver(0x0300);
    windows_resources resources;
    resources.add({ne::RT_FONTDIR, "FONTDIR", font_directory(fonts),
                   ne::RESOURCE_MOVEABLE | ne::RESOURCE_PRELOAD | 0x0C00});
    for (const font_description& font : fonts) {
        // The id must be the one font_directory writes before the font's header, as that number
        // links the two.
        resources.add({ne::RT_FONT, font.id, font_resource(font),
                       ne::RESOURCE_MOVEABLE | ne::RESOURCE_PURE | 0x1C00});
    }
    resources.add_to(b);
    return b;
}

}  // namespace nebuild
