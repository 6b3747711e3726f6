// Decoding the directories of group icons and group cursors, and the heads
// of the images they name: whole ones, and ones cut inside a field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "neformat/bitmap_info.h"
#include "neformat/icon_group.h"
#include "tests/builder/ne_builder.h"

namespace {

using nebuild::bytes;
using nebuild::put_u16;
using nebuild::put_u32;
using nebuild::put_u8;

// Six bytes: a zero word, the type and the count. The count is written as given and not tied to
// the entries appended later, so a test can announce entries that are not there.
bytes group_header(std::uint16_t type, std::uint16_t count) {
    bytes out;
    put_u16(out, 0);
    put_u16(out, type);
    put_u16(out, count);
    return out;
}

// Appends one 14-byte entry: four single bytes, two words, a double word and the id word. The
// fourth byte stays 0 and the planes are fixed at 1.
void put_icon_entry(bytes& out, std::uint8_t width, std::uint8_t height, std::uint8_t colours,
                    std::uint16_t bit_count, std::uint32_t size, std::uint16_t id) {
    put_u8(out, width);
    put_u8(out, height);
    put_u8(out, colours);
    put_u8(out, 0);
    put_u16(out, 1);
    put_u16(out, bit_count);
    put_u32(out, size);
    put_u16(out, id);
}

// Also 14 bytes, but width and height are words and no colour count is stored. The equal length
// lets a test read icon bytes in the cursor layout and still find the size and id in their places.
void put_cursor_entry(bytes& out, std::uint16_t width, std::uint16_t height, std::uint32_t size, std::uint16_t id) {
    put_u16(out, width);
    put_u16(out, height);
    put_u16(out, 1);
    put_u16(out, 1);
    put_u32(out, size);
    put_u16(out, id);
}

// Works on its own copy. A size above the present one would append zeros instead of cutting, so
// callers pass a smaller one.
bytes cut(bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

// Each entry as "width x height colours/bits size #id".
std::vector<std::string> entries_of(const ne::icon_group& group) {
    std::vector<std::string> lines;
    for (const ne::icon_group_entry& e : group.entries) {
        lines.push_back(std::to_string(e.width) + "x" + std::to_string(e.height) + " " +
                        std::to_string(e.colour_count) + "/" + std::to_string(e.planes) + "/" +
                        std::to_string(e.bit_count) + " " + std::to_string(e.bytes_in_resource) + " #" +
                        std::to_string(e.image_id));
    }
    return lines;
}

bytes two_icons() {
    bytes b = group_header(1, 2);
    put_icon_entry(b, 32, 32, 16, 4, 744, 1);
    // The zero width and height have to come out as 0, not as 256. The size needs more than 16
    // bits (0x12345 is 74565) and the id has its top bit set (0x8002 is 32770), so a field read
    // too narrow or as signed changes the expected line.
    put_icon_entry(b, 0, 0, 0, 32, 0x12345, 0x8002);
    return b;
}

bytes one_cursor() {
    bytes b = group_header(2, 1);
    put_cursor_entry(b, 32, 64, 308, 7);
    return b;
}

TEST(IconGroup, EntriesOfBothLayoutsWholeAndCut) {
    struct row {
        const char* name;
        bytes resource;
        ne::icon_group_layout layout;
        std::uint16_t type;
        std::uint16_t count;
        std::vector<std::string> entries;
        ne::icon_group_state state;
    };
    const auto icon = ne::icon_group_layout::icon;
    const auto cursor = ne::icon_group_layout::cursor;
    const auto whole = ne::icon_group_state::whole;
    const auto cut_short = ne::icon_group_state::cut_short;
    const std::vector<std::string> both = {"32x32 16/1/4 744 #1", "0x0 0/1/32 74565 #32770"};
    // The two entries start at 6 and 20 and end at 34. A cut at 33 loses one byte of the second
    // entry, which is then dropped whole while the first is kept. A cut at 5 leaves half the
    // count, which reads as 0. In the cursor layout the icon's bytes 32, 32 form one word, 0x2020
    // or 8224, and the colours 16 with the zero byte become the height.
    const std::vector<row> rows = {
        {"two icons", two_icons(), icon, 1, 2, both, whole},
        {"extra bytes after the entries", [] { bytes b = two_icons(); b.resize(b.size() + 5); return b; }(), icon,
         1, 2, both, whole},
        {"one cursor, height doubled", one_cursor(), cursor, 2, 1, {"32x64 0/1/1 308 #7"}, whole},
        {"the cursor layout over an icon's bytes", cut(two_icons(), 20), cursor, 1, 2, {"8224x16 0/1/4 744 #1"},
         cut_short},
        {"no entries", group_header(1, 0), icon, 1, 0, {}, whole},
        {"cut inside the second entry", cut(two_icons(), 6 + 14 + 13), icon, 1, 2, {both[0]}, cut_short},
        {"cut inside the first entry", cut(two_icons(), 7), icon, 1, 2, {}, cut_short},
        {"cut inside the count", cut(two_icons(), 5), icon, 1, 0, {}, cut_short},
        {"empty", {}, icon, 0, 0, {}, cut_short},
        {"a count far past the bytes", [] { bytes b = two_icons(); b[4] = 0xFF; b[5] = 0xFF; return b; }(), icon,
         1, 0xFFFF, both, cut_short},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const ne::icon_group group = ne::decode_icon_group(r.resource, r.layout);
        EXPECT_EQ(group.type, r.type);
        // The count is the one the header announces, even when fewer entries could be read: 0xFFFF
        // stays 0xFFFF beside two entries.
        EXPECT_EQ(group.count, r.count);
        EXPECT_EQ(entries_of(group), r.entries);
        EXPECT_EQ(group.state, r.state);
        // A cut is reported at the end of the bytes, not at the start of the broken field or
        // entry: 33 for the cut in the second entry, though that entry starts at 20.
        EXPECT_EQ(group.cut_at, r.state == cut_short ? r.resource.size() : 0);
    }
}

// The size goes into the header's first field and also governs how many bytes come back, so a test
// can announce a header of another length than 40.
bytes info_header(std::int32_t width, std::int32_t height, std::uint16_t bit_count, std::uint32_t compression,
                  std::uint32_t colours_used, std::uint32_t size = 40) {
    bytes b;
    put_u32(b, size);
    // The cast keeps the bit pattern of a negative number, so a height of -48 is stored as
    // 0xFFFFFFD0 and has to be read back as signed.
    put_u32(b, static_cast<std::uint32_t>(width));
    put_u32(b, static_cast<std::uint32_t>(height));
    put_u16(b, 1);
    put_u16(b, bit_count);
    put_u32(b, compression);
    put_u32(b, 0x200);  // image size
    put_u32(b, 0);
    put_u32(b, 0);
    put_u32(b, colours_used);
    put_u32(b, 0);
    // The fields above fill 40 bytes. A larger size is padded with zeros, but a smaller one
    // removes nothing: with a size of 20 all 40 bytes are there, so the decoder can refuse it only
    // for its value, not for missing bytes.
    b.resize(size < 40 ? 40 : size);
    return b;
}

// Twelve bytes, with width and height as words where the info header has double words.
bytes core_header(std::uint16_t width, std::uint16_t height, std::uint16_t bit_count) {
    bytes b;
    put_u32(b, 12);
    put_u16(b, width);
    put_u16(b, height);
    put_u16(b, 1);
    put_u16(b, bit_count);
    return b;
}

// The signature, the chunk length 13, the chunk name, both dimensions, and then the bit depth 8
// and colour type 6. These 26 bytes stop before the chunk's end and its checksum, yet count as a
// whole head.
bytes png_head(std::uint32_t width, std::uint32_t height, const char* chunk = "IHDR") {
    bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    for (const char* c = chunk; *c; ++c) b.push_back(static_cast<std::uint8_t>(*c));
    for (std::uint32_t v : {width, height}) {
        // PNG stores numbers with the high byte first, unlike the other heads here: 256 becomes 0,
        // 0, 1, 0.
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    b.push_back(8);
    b.push_back(6);
    return b;
}

TEST(BitmapInfo, EveryHeadWithThePaletteItImplies) {
    struct row {
        const char* name;
        bytes head;
        ne::bitmap_format format;
        ne::bitmap_state state;
        std::int32_t width, height;
        std::uint16_t bit_count;
        std::uint32_t compression;
        std::uint32_t palette_entries;
        std::uint64_t bits_offset;
    };
    using ne::bitmap_format;
    using ne::bitmap_state;
    // Info header palettes take 4 bytes an entry and core ones 3, so 16 colours end at 40 + 64 and
    // 2 colours at 12 + 6. A colours-used field of 0 means all that the bit count allows. The cut
    // at 33 leaves one byte of that field, so its 7 is ignored and the palette is again 16. Three
    // bit-field masks add 12 bytes after a 40-byte header, but none after one of 108.
    const std::vector<row> rows = {
        {"4 bits", info_header(32, 64, 4, 0, 0), bitmap_format::info_header, bitmap_state::whole, 32, 64, 4, 0, 16,
         40 + 64},
        {"8 bits, 20 colours used", info_header(16, 32, 8, 0, 20), bitmap_format::info_header, bitmap_state::whole,
         16, 32, 8, 0, 20, 40 + 80},
        {"24 bits, no palette", info_header(48, -48, 24, 0, 0), bitmap_format::info_header, bitmap_state::whole, 48,
         -48, 24, 0, 0, 40},
        {"16 bits in bit fields", info_header(8, 8, 16, 3, 0), bitmap_format::info_header, bitmap_state::whole, 8, 8,
         16, 3, 0, 40 + 12},
        {"a later header of 108 bytes keeps its masks inside", info_header(8, 8, 32, 3, 0, 108),
         bitmap_format::info_header, bitmap_state::whole, 8, 8, 32, 3, 0, 108},
        {"RLE8", info_header(8, 8, 8, 1, 0), bitmap_format::info_header, bitmap_state::whole, 8, 8, 8, 1, 256,
         40 + 1024},
        {"core, 1 bit", core_header(32, 32, 1), bitmap_format::core_header, bitmap_state::whole, 32, 32, 1, 0, 2,
         12 + 6},
        {"info cut inside the colours used", cut(info_header(32, 64, 4, 0, 7), 33), bitmap_format::info_header,
         bitmap_state::cut_short, 32, 64, 4, 0, 16, 40 + 64},
        {"core cut inside the bit count", cut(core_header(32, 32, 8), 11), bitmap_format::core_header,
         bitmap_state::cut_short, 32, 32, 0, 0, 0, 12},
        {"cut inside the size", bytes{40, 0}, bitmap_format::unknown, bitmap_state::cut_short, 0, 0, 0, 0, 0, 0},
        {"a header size of 20", info_header(1, 1, 1, 0, 0, 20), bitmap_format::unknown, bitmap_state::unknown, 0, 0,
         0, 0, 0, 0},
        {"PNG", png_head(256, 256), bitmap_format::png, bitmap_state::whole, 256, 256, 8, 0, 0, 0},
        {"PNG cut inside the height", cut(png_head(48, 48), 22), bitmap_format::png, bitmap_state::cut_short, 48, 0, 0,
         0, 0, 0},
        {"PNG without IHDR first", png_head(48, 48, "IDAT"), bitmap_format::png, bitmap_state::unknown, 0, 0, 0, 0, 0,
         0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const ne::bitmap_info info = ne::decode_bitmap_info(r.head);
        EXPECT_EQ(info.format, r.format);
        EXPECT_EQ(info.state, r.state);
        // Only a cut sets this. A head refused as unknown, such as the PNG whose first chunk is
        // IDAT, leaves it 0.
        EXPECT_EQ(info.cut_at, r.state == bitmap_state::cut_short ? r.head.size() : 0);
        EXPECT_EQ(info.width, r.width);
        EXPECT_EQ(info.height, r.height);
        EXPECT_EQ(info.bit_count, r.bit_count);
        EXPECT_EQ(info.compression, r.compression);
        EXPECT_EQ(info.palette_entries, r.palette_entries);
        EXPECT_EQ(info.bits_offset(), r.bits_offset);
    }
}

}  // namespace
