// Decoding font resources and font directories: the fixtures' fonts, headers
// of each version cut short, names that leave the font, and directories that
// promise more entries than they hold.
#include <gtest/gtest.h>

#include <string>

#include "neformat/font_resource.h"
#include "tests/builder/resource_builder.h"

namespace {

using namespace nebuild;

// Copies the viewed bytes into a string of its own, so names can be compared with literals by
// value and shown readably when a check fails.
std::string text(ne::byte_view bytes) { return std::string(bytes.chars()); }

TEST(FontResource, TheFixtureFontsHeader) {
    const bytes font = font_resource({.id = 3, .face = "Helv", .points = 12, .pixel_height = 16});
    const ne::font_header header = ne::decode_font_header(font);
    // Stops the test here if the header was cut, because its fields are then left unread and every
    // check below would fail for the same reason.
    ASSERT_TRUE(header.whole);
    const ne::font_metrics& m = header.metrics;
    EXPECT_EQ(m.version, 0x0200);
    EXPECT_EQ(m.size, font.size());
    EXPECT_EQ(text(m.copyright), "Fixture font");
    EXPECT_EQ(m.points, 12);
    EXPECT_EQ(m.vertical_resolution, 96);
    EXPECT_EQ(m.horizontal_resolution, 96);
    EXPECT_EQ(m.ascent, 14);
    EXPECT_EQ(m.weight, 400);
    EXPECT_EQ(m.italic, 0);
    EXPECT_EQ(m.character_set, 0);
    EXPECT_EQ(m.pixel_width, 8);
    EXPECT_EQ(m.pixel_height, 16);
    EXPECT_EQ(m.pitch_and_family, 0x21);
    EXPECT_EQ(m.first_character, 0x20);
    EXPECT_EQ(m.last_character, 0x20);
    // A font without a device name has a state of its own, none, so it can be told apart from a
    // name that was looked for and found outside the font or without its end.
    EXPECT_EQ(header.device.state, ne::font_name_state::none);
    EXPECT_EQ(header.face.state, ne::font_name_state::whole);
    EXPECT_EQ(text(header.face.text), "Helv");
}

TEST(FontResource, HeaderCutShortForItsVersion) {
    bytes version3 = font_resource({});
    // Only the version word at offset 0 changes. The decoder picks the header length from it, so
    // the same leading bytes now need the longer header.
    set_u16(version3, 0, ne::FONT_VERSION_3);
    // Makes the buffer exactly one version 3 header long, so the largest size in the table below
    // stays within it.
    version3.resize(ne::FONT_HEADER_SIZE_3);
    struct cut_case {
        bytes font;
        std::size_t size;
        bool whole;
    };
    const bytes version2 = font_resource({});
    // Each version is tried one byte short and at its exact length. FONT_HEADER_SIZE bytes are
    // whole for version 2 but cut for version 3, and sizes 0 and 1 cannot hold even the two-byte
    // version word.
    for (const cut_case& c : std::vector<cut_case>{{version2, 0, false},
                                                    {version2, 1, false},
                                                    {version2, ne::FONT_HEADER_SIZE - 1, false},
                                                    {version2, ne::FONT_HEADER_SIZE, true},
                                                    {version3, ne::FONT_HEADER_SIZE, false},
                                                    {version3, ne::FONT_HEADER_SIZE_3 - 1, false},
                                                    {version3, ne::FONT_HEADER_SIZE_3, true}}) {
        const ne::font_header header = ne::decode_font_header(ne::byte_view(c.font.data(), c.size));
        EXPECT_EQ(header.whole, c.whole) << c.size;
        if (!header.whole) {
            EXPECT_EQ(header.metrics.points, 0) << "fields of a cut header are not read";
        }
    }
}

TEST(FontResource, FaceAndDeviceNamesThatLeaveTheFont) {
    bytes font = font_resource({.face = "Tms Rmn"});
    // Taken before the face offset is overwritten below, since the device offset is later pointed
    // at this same string.
    const std::uint32_t face_at = ne::decode_font_header(font).metrics.face_offset;

    // The cut is made on a copy, because the second half of the test needs the name with its NUL
    // still in place.
    bytes unterminated = font;
    unterminated.pop_back();  // the face's NUL
    const ne::font_header cut = ne::decode_font_header(unterminated);
    // A name that runs to the end of the font is still returned with the bytes it has; only the
    // state tells that its NUL is missing.
    EXPECT_EQ(cut.face.state, ne::font_name_state::unterminated);
    EXPECT_EQ(text(cut.face.text), "Tms Rmn");

    // The offset is so near the 32-bit limit that adding 16 to it wraps to 0, so a bounds check by
    // 32-bit addition could wrongly accept it.
    set_u32(font, 105, 0xFFFFFFF0);  // dfFace far past the font
    set_u32(font, 101, face_at);     // dfDevice where the face was
    const ne::font_header moved = ne::decode_font_header(font);
    EXPECT_EQ(moved.face.state, ne::font_name_state::outside);
    EXPECT_TRUE(moved.face.text.empty());
    // The two names are judged separately: a bad face offset does not spoil the device name.
    EXPECT_EQ(moved.device.state, ne::font_name_state::whole);
    EXPECT_EQ(text(moved.device.text), "Tms Rmn");
}

TEST(FontDirectory, TheFixtureDirectory) {
    // The decoded names view the directory's bytes, which must outlive them.
    const bytes stored = font_directory(
        {{.id = 1, .face = "Helv", .points = 8}, {.id = 2, .face = "Helv", .points = 10}, {.id = 7, .face = "Courier", .points = 12}});
    const ne::font_directory directory = ne::decode_font_directory(stored);
    EXPECT_FALSE(directory.cut_short);
    EXPECT_EQ(directory.count, 3);
    // Must hold before the entries are indexed below.
    ASSERT_EQ(directory.entries.size(), 3u);
    EXPECT_EQ(directory.entries[0].ordinal, 1);
    EXPECT_EQ(directory.entries[1].metrics.points, 10);
    // The ordinals 1, 2, 7 have a gap, so a decoder that numbered entries by position would give 3
    // here.
    EXPECT_EQ(directory.entries[2].ordinal, 7);
    EXPECT_EQ(directory.entries[2].metrics.points, 12);
    EXPECT_EQ(text(directory.entries[2].face_name), "Courier");
    EXPECT_TRUE(directory.entries[2].device_name.empty());
}

// Every cut of a two-font directory keeps the whole entries before it and
// says that it is cut; the whole directory is not.
TEST(FontDirectory, EveryCutKeepsTheWholeEntriesBeforeIt) {
    const bytes whole = font_directory({{.id = 1, .face = "A"}, {.id = 2, .face = "Bc"}});
    // The count word, then the ordinal, the fixed part, the lone NUL of an empty device name, and
    // "A" with its NUL.
    const std::size_t first_end = 2 + 2 + ne::FONT_DIRECTORY_ENTRY_SIZE + 1 + 2;
    // The second entry has no count word before it, and "Bc" with its NUL takes 3 bytes. If the
    // builder's layout changed, this would stop the test before the loop relied on first_end.
    ASSERT_EQ(whole.size(), first_end + 2 + ne::FONT_DIRECTORY_ENTRY_SIZE + 1 + 3);
    // The upper bound is included so that the uncut directory is tried too.
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        const ne::font_directory d = ne::decode_font_directory(ne::byte_view(whole.data(), size));
        EXPECT_EQ(d.cut_short, size < whole.size()) << size;
        // At first_end - 1 the NUL of "A" is missing and no entry is kept; from first_end on there
        // is one, and the second counts only at the full size.
        EXPECT_EQ(d.entries.size(), size == whole.size() ? 2u : size >= first_end ? 1u : 0u) << size;
    }
}

TEST(FontDirectory, ACountBeyondTheBytesEndsAtThem) {
    bytes directory = font_directory({{.face = "Helv"}});
    set_u16(directory, 0, 0xFFFF);
    const ne::font_directory d = ne::decode_font_directory(directory);
    // The count is reported as stored, not lowered to what was decoded, so loops must run over
    // entries and not up to count.
    EXPECT_EQ(d.count, 0xFFFF);
    EXPECT_EQ(d.entries.size(), 1u);
    EXPECT_TRUE(d.cut_short);
}

}  // namespace
