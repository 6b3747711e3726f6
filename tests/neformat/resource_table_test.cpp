// Walking the resource table in both forms, from tables the builder writes,
// whole and damaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "neformat/resource_table.h"
#include "tests/builder/resource_builder.h"

namespace {

using namespace nebuild;

// The table's bytes and the header, taken back out of a built file.
struct built_table {
    // The table is a view of the bytes in this image, so the image has to live as long as the
    // table, or anything decoded from it, is in use.
    ne_image image;
    ne::ne_header header;
    ne::byte_view table;
};

built_table build(const ne_builder& b) {
    // The image is put in place first, because the view made next refers to the copy held in t and
    // not to a temporary.
    built_table t{b.build_image(), {}, {}};
    ne::byte_view file(t.image.file);
    t.header = *ne::decode_ne_header(file.tail(t.image.ne_offset));
    // ne_rsrctab counts from the new header, not from the start of the file, so ne_offset is
    // added. The slice is used unchecked, which relies on the builder keeping the table inside the
    // file.
    t.table = *file.slice(t.image.ne_offset + t.header.ne_rsrctab, ne::resource_table_size(t.header));
    return t;
}

// A resource as one line, so that a test compares whole tables.
std::string describe(const ne::resource_entry& r, ne::resource_form form) {
    // The flag for a type matters only for numbers: in the Windows form 3 is ICON as a type but #3
    // as an id. A name whose offset lies outside the table is shown by that offset.
    auto text = [&](const ne::resource_id& id, bool is_type) -> std::string {
        switch (id.kind) {
        case ne::resource_id::named: return "'" + std::string(id.name.chars()) + "'";
        case ne::resource_id::name_outside: return "outside@" + std::to_string(id.number);
        default: return ne::resource_number_text(id, form, is_type);
        }
    };
    std::string line = text(r.type, true) + " " + text(r.id, false);
    // An entry without a place ends here, since its offset, length and flags would say nothing.
    if (!r.placed) return line + " unplaced";
    char numbers[64];
    // Offset and length are in hexadecimal bytes, and the flags as the raw word in four digits.
    // The words added below must agree with that word, so both the raw and the decoded flags are
    // tested.
    std::snprintf(numbers, sizeof numbers, " %x+%x %04x", r.offset, r.length, r.flags);
    line += numbers;
    if (r.moveable) line += " moveable";
    if (r.preload) line += " preload";
    if (r.discardable) line += " discardable";
    return line;
}

std::vector<std::string> describe(const ne::resource_table& table) {
    std::vector<std::string> lines;
    for (const auto& r : table.resources) lines.push_back(describe(r, table.form));
    return lines;
}

// Expected lines take offsets from the built image through this, so they do not depend on where
// the builder puts the data.
std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

TEST(WindowsResources, NamedAndIntegerTypesAndIds) {
    ne_builder b;
    b.program("APP");
    windows_resources r(4);
    // Types are mixed on purpose. The table groups its resources by type, in the order each type
    // first appears, while the builder's offsets keep the order of these calls; so the expected
    // lines use at[0], at[2], at[1], at[4], at[3].
    r.add({ne::RT_ICON, 1, bytes(0x30, 1), 0x1030});
    r.add({"MYTYPE", "First", bytes(0x11, 2), 0x0050});
    r.add({ne::RT_ICON, "Named", bytes(0x10, 3)});
    r.add({300, 0x7FFF, bytes(1, 4), 0xF000});
    r.add({"MYTYPE", 2, bytes(0, 0)});
    r.add_to(b);
    built_table t = build(b);
    const auto& at = t.image.resource_offsets;

    ne::resource_table table = ne::decode_windows_resources(t.table);
    EXPECT_EQ(table.state, ne::resource_table_state::whole);
    EXPECT_EQ(table.shift, 4);
    // Lengths are stored in units of 1 << 4, or 16 bytes, so 0x11 bytes come back as 0x20, a
    // single byte as 0x10, and an empty resource as 0. Of the flags, 0x10 shows as moveable, 0x40
    // as preload and 0x1000 as discardable; other bits, such as 0x20, appear only in the raw word.
    EXPECT_EQ(describe(table), (std::vector<std::string>{
                                   "ICON #1 " + hex(at[0]) + "+30 1030 moveable discardable",
                                   "ICON 'Named' " + hex(at[2]) + "+10 0030 moveable",
                                   "'MYTYPE' 'First' " + hex(at[1]) + "+20 0050 moveable preload",
                                   "'MYTYPE' #2 " + hex(at[4]) + "+0 0030 moveable",
                                   "#300 #32767 " + hex(at[3]) + "+10 f000 discardable",
                               }));
}

TEST(WindowsResources, EveryIntegerTypeName) {
    // 13 has no name although its neighbours do. The last three entries test both ends of the
    // range and the first number after the named ones.
    const std::vector<std::pair<std::uint16_t, std::string>> cases = {
        {1, "CURSOR"},  {2, "BITMAP"},        {3, "ICON"},         {4, "MENU"},
        {5, "DIALOG"},  {6, "STRING"},        {7, "FONTDIR"},      {8, "FONT"},
        {9, "ACCELERATOR"}, {10, "RCDATA"},   {11, "MESSAGETABLE"}, {12, "GROUP_CURSOR"},
        {13, "#13"},    {14, "GROUP_ICON"},   {15, "NAMETABLE"},   {16, "VERSION"},
        {0, "#0"},      {17, "#17"},          {0x7FFF, "#32767"},
    };
    for (const auto& [type, name] : cases) {
        ne::resource_id id{ne::resource_id::integer, type, {}};
        EXPECT_EQ(ne::resource_number_text(id, ne::resource_form::windows, true), name);
        // Ids, and OS/2 types, are numbers whatever their value.
        EXPECT_EQ(ne::resource_number_text(id, ne::resource_form::windows, false), "#" + std::to_string(type));
        EXPECT_EQ(ne::resource_number_text(id, ne::resource_form::os2, true), "#" + std::to_string(type));
    }
}

TEST(WindowsResources, ShiftsGiveByteOffsetsAndLengths) {
    // 15 is the largest shift accepted; DamagedTables shows 16 being refused. With it 0xFFFF
    // becomes 0x7FFF8000, which still fits 32 bits.
    for (std::uint16_t shift : {0, 1, 9, 15}) {
        SCOPED_TRACE(shift);
        ne_builder b;
        b.program("APP");
        windows_resources r(shift);
        resource big{ne::RT_RCDATA, 1, bytes(3, 0)};
        // The stored values replace those the builder would work out from the three bytes of data.
        // They may point far past the end of the file, because the decoder is given only the table
        // and cannot compare them with the file's size.
        big.stored_offset = 0xFFFF;  // the largest offset and length there are
        big.stored_length = 0xFFFF;
        r.add(big);
        r.add_to(b);
        const built_table t = build(b);
        ne::resource_table table = ne::decode_windows_resources(t.table);
        ASSERT_EQ(table.resources.size(), 1u);
        EXPECT_EQ(table.resources[0].offset, std::uint32_t{0xFFFF} << shift);
        EXPECT_EQ(table.resources[0].length, std::uint32_t{0xFFFF} << shift);
    }
}

TEST(WindowsResources, EmptyAndAbsentTables) {
    ne_builder none;  // the builder's default: ne_rsrctab equals ne_restab
    none.program("APP");
    built_table absent = build(none);
    // The table's size is the distance from ne_rsrctab to ne_restab, so equal offsets mean no
    // table. Decoding those zero bytes counts as whole, not as truncated.
    EXPECT_EQ(ne::resource_table_size(absent.header), 0);
    ne::resource_table table = ne::decode_windows_resources(absent.table);
    EXPECT_EQ(table.state, ne::resource_table_state::whole);
    EXPECT_TRUE(table.resources.empty());

    // Unlike the first case, a table without resources is written here; both have to give the same
    // result.
    ne_builder empty;
    empty.program("APP");
    windows_resources{}.add_to(empty);
    const built_table empty_table = build(empty);
    table = ne::decode_windows_resources(empty_table.table);
    EXPECT_EQ(table.state, ne::resource_table_state::whole);
    EXPECT_TRUE(table.resources.empty());

    // A resident name table in front of the resource table leaves it no bytes.
    ne::ne_header h;
    // Subtracting these offsets would give -0x80, which must not turn into a huge unsigned size.
    h.ne_rsrctab = 0x100;
    h.ne_restab = 0x80;
    EXPECT_EQ(ne::resource_table_size(h), 0);
}

TEST(WindowsResources, DamagedTables) {
    // Two icons and a name; the table is: shift word (0), type record (2),
    // two resource records (10, 22), the zero type word (34), the name (36).
    auto two_icons = [] {
        windows_resources r(4);
        r.add({ne::RT_ICON, 1, bytes(16, 1)});
        r.add({ne::RT_ICON, "Named", bytes(16, 2)});
        return r;
    };
    struct damage_case {
        std::string name;
        windows_resources table;
        ne::resource_table_state state;
        std::vector<std::string> resources;  // type and id of each resource kept
    };
    std::vector<damage_case> cases;
    // A shift that is too large stops the decoding at once: no resource is kept, though the
    // records behind it are intact.
    cases.push_back({"shift of 16", two_icons().patch_table(0, {16, 0}),
                     ne::resource_table_state::shift_too_large, {}});
    cases.push_back({"shift of 0xFFFF", two_icons().patch_table(0, {0xFF, 0xFF}),
                     ne::resource_table_state::shift_too_large, {}});
    cases.push_back({"only a byte", two_icons().cut_table(1), ne::resource_table_state::truncated, {}});
    // The type record runs from 2 to 10, so 8 bytes end inside it and nothing can be kept. A cut
    // at 30 ends inside the second resource record, after the first was read.
    cases.push_back({"type record cut", two_icons().cut_table(8), ne::resource_table_state::truncated, {}});
    cases.push_back({"second record cut", two_icons().cut_table(30), ne::resource_table_state::truncated,
                     {"ICON #1"}});
    // Both records are complete, but the table ends where the zero type word should be. The name
    // at 36 is then outside as well, so its offset is shown in its place.
    cases.push_back({"no zero type word", two_icons().cut_table(34), ne::resource_table_state::truncated,
                     {"ICON #1", "ICON outside@36"}});
    // Bytes 4 and 5 hold the count of the type record. After the two real records only two bytes
    // are left, too few for a third, so the walk stops there instead of following the count.
    cases.push_back({"count past the table", two_icons().patch_table(4, {0xFF, 0xFF}).cut_table(36),
                     ne::resource_table_state::truncated, {"ICON #1", "ICON outside@36"}});
    // The id word of the second record is at 22 + 6, or 28. Its top bit is clear, which makes it
    // the offset of a name: 0x7FFF, or 32767. A name that cannot be reached leaves the table
    // whole.
    cases.push_back({"name offset past the table", two_icons().patch_table(28, {0xFF, 0x7F}),
                     ne::resource_table_state::whole, {"ICON #1", "ICON outside@32767"}});
    // The name's length byte at 36 says 5, but only bytes 37 and 38 are left, so the name is
    // shortened to 'Na'.
    cases.push_back({"name cut by the table's end", two_icons().cut_table(39),
                     ne::resource_table_state::whole, {"ICON #1", "ICON 'Na'"}});
    // The type word becomes 0x4000, or 16384, also with its top bit clear. Both resources share
    // the type record, so both show the offset.
    cases.push_back({"type name outside", two_icons().patch_table(2, {0x00, 0x40}),
                     ne::resource_table_state::whole, {"outside@16384 #1", "outside@16384 'Named'"}});
    for (damage_case& c : cases) {
        SCOPED_TRACE(c.name);
        ne_builder b;
        b.program("APP");
        c.table.add_to(b);
        const built_table t = build(b);
        ne::resource_table table = ne::decode_windows_resources(t.table);
        EXPECT_EQ(table.state, c.state);
        std::vector<std::string> kept;
        // Keeps the line up to its second space, which is the type and the id. This works because
        // no type or name in these cases contains a space.
        for (const auto& line : describe(table)) kept.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
        EXPECT_EQ(kept, c.resources);
    }
}

std::optional<ne::segment_entry> segment_of(const built_table& t, std::uint16_t number) {
    // Segment numbers start at 1, so 0 and numbers past ne_cseg have no row. Rows are 8 bytes
    // long, which puts segment 2 at ne_segtab + 8.
    if (number == 0 || number > t.header.ne_cseg) return std::nullopt;
    ne::byte_view file(t.image.file);
    auto row = file.slice(t.image.ne_offset + t.header.ne_segtab + (number - 1u) * 8u, 8);
    if (!row) return std::nullopt;
    return ne::decode_segment_entry(*row);
}

TEST(Os2Resources, HeldByTheLastSegments) {
    ne_builder b;
    b.program("APP").exetyp(ne::NE_EXETYP_OS2);
    // This segment comes first and holds no resource, so a decoder that counted resources from
    // segment 1 would report the code as the first one.
    b.add_segment(code_segment(0x20));
    os2_resources r;
    r.add(1, 1, bytes(0x40, 1));
    r.add(300, 7, bytes(0x11, 2), 0x0050);
    r.add_to(b);
    built_table t = build(b);
    EXPECT_EQ(t.header.ne_cres, 2);
    const auto& at = t.image.segment_offsets;
    ne::resource_table table = ne::decode_os2_resources(
        t.table, t.header, [&](std::uint16_t n) { return segment_of(t, n); });
    EXPECT_EQ(table.state, ne::resource_table_state::whole);
    // Resources take the last ne_cres segments in order: with three segments and two resources,
    // these are segments 2 and 3. Lengths are exact here, so 0x11 stays 0x11 and is not rounded up
    // as in the Windows form. The flags are those of the segment.
    EXPECT_EQ(describe(table), (std::vector<std::string>{
                                   "#1 #1 " + hex(at[1]) + "+40 1010 moveable discardable",
                                   "#300 #7 " + hex(at[2]) + "+11 0050 moveable preload",
                               }));
}

TEST(Os2Resources, DamagedTables) {
    // More resources than segments: the first ones have none.
    ne_builder more;
    more.program("APP").exetyp(ne::NE_EXETYP_OS2);
    os2_resources r;
    r.add(1, 1, bytes(4, 1)).add(2, 2, bytes(4, 2));
    r.add_to(more);
    // With two segments and three resources the first would be in segment 2 - 3 + 1, or 0, which
    // does not exist. Every resource moves down by one segment, so #2 is reported at the segment
    // built for #1. The count is changed after the table is built, so no third record is written.
    more.patch_header([](ne::ne_header& h) { h.ne_cres = 3; });
    // The table's bytes end before the third record: the resident names follow.
    built_table t = build(more);
    ne::resource_table table = ne::decode_os2_resources(
        t.table, t.header, [&](std::uint16_t n) { return segment_of(t, n); });
    EXPECT_EQ(table.state, ne::resource_table_state::truncated);
    EXPECT_EQ(describe(table), (std::vector<std::string>{
                                   "#1 #1 unplaced",
                                   "#2 #2 " + hex(t.image.segment_offsets[0]) + "+4 1010 moveable discardable",
                               }));

    // A segment without data in the file, and one whose ns_cbseg 0 means 64 KB.
    ne_builder empty;
    empty.program("APP").exetyp(ne::NE_EXETYP_OS2);
    os2_resources two;
    two.add(5, 5, bytes(4, 1)).add(6, 6, bytes(4, 2));
    two.add_to(empty);
    t = build(empty);
    // The sector is 0, so the resource has length 0 although ns_cbseg says 0x10. In the next row,
    // sector 0x20 lies at 0x200, and a size of 0 with a real sector gives 0x10000.
    ne::segment_entry no_data{0, 0x0010, 0x0C10, 0};
    ne::segment_entry full{0x0020, 0, 0x0010, 0};
    // These rows stand in for the ones in the built image, so the builder need not produce such
    // segments.
    table = ne::decode_os2_resources(t.table, t.header, [&](std::uint16_t n) {
        return std::optional<ne::segment_entry>(n == 1 ? no_data : full);
    });
    EXPECT_EQ(describe(table), (std::vector<std::string>{
                                   "#5 #5 0+0 0c10 moveable",
                                   "#6 #6 200+10000 0010 moveable",
                               }));

    // No resources at all: whatever the table's bytes hold is not read.
    ne::ne_header h;
    h.ne_exetyp = ne::NE_EXETYP_OS2;
    // The header announces no resources, so an empty view lacks nothing and the state is whole,
    // not truncated.
    table = ne::decode_os2_resources(ne::byte_view{}, h, [](std::uint16_t) { return std::nullopt; });
    EXPECT_EQ(table.state, ne::resource_table_state::whole);
    EXPECT_TRUE(table.resources.empty());
}

TEST(ResourceForm, OnlyOs2TargetsUseTheOs2Form) {
    // The OS/2 value is left out of this list and tested below. Unknown values such as 0 and 0xFF
    // fall back to the Windows form and are not refused.
    for (std::uint8_t exetyp : {0, 2, 3, 4, 5, 0xFF}) {
        ne::ne_header h;
        h.ne_exetyp = exetyp;
        EXPECT_EQ(ne::resource_form_of(h), ne::resource_form::windows);
    }
    ne::ne_header os2;
    os2.ne_exetyp = ne::NE_EXETYP_OS2;
    EXPECT_EQ(ne::resource_form_of(os2), ne::resource_form::os2);
}

}  // namespace
