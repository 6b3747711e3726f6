// -resources: the decoded lines of group icons and cursors, icon, cursor and
// bitmap images, fonts and font directories, in whole reports; and the
// warnings of groups, headers and fonts that their bytes cannot hold.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/builder/resource_builder.h"
#include "tests/builder/resource_image_builder.h"
#include "tests/nepeek/report_text.h"

namespace nepeek_test {
namespace {

using namespace nebuild;

// A resource's line as the Resources section writes it.
std::string line(const char* type, const char* name, unsigned long size, const char* flags = "  moveable, discardable") {
    // The longest line with the default flags is 75 characters when type, name and size fit their
    // columns, so 128 leaves room. A much longer name would be cut by snprintf, and the newline
    // lost with it.
    char text[128];
    std::snprintf(text, sizeof text, "   %-12s %-20s %8lu bytes%s\n", type, name, size, flags);
    return text;
}

// The whole report of a library holding these resources, and what it should say.
run_result peek_resources(const windows_resources& table) {
    // The name given to peek must stay the one that expected() puts in the title, and the module
    // must stay a DLL, or every comparison fails on the first lines.
    ne_builder b;
    b.dll("IMAGES");
    table.add_to(b);
    return peek(b.build(), {"-resources"}, "images.dll");
}

// Warnings belong to the listing: a report that contains them still ends with exit code 0 and an
// empty second text, so damaged and whole resources share this helper.
run_result expected(const std::string& lines) {
    return {BANNER + dll_title("images.dll") + DEFAULT_HEADER + "Resources\n\n" + lines + "\n\n", "", 0};
}

// Resource lines give the length stored in the table, in units of 16 bytes, while group lines give
// the image's own length. Icon 1 has 40 header bytes, 64 of palette, 512 of pixels and 128 of
// mask, 744 in all, which the table rounds up to 752.
TEST(ResourceImages, GroupIconWithSeveralImagesOnePng) {
    windows_resources table;
    add_icon_group(table, "APPICON",
                   icons({{.id = 1, .format = {.width = 32, .height = 32, .bit_count = 4}},
                          {.id = 2, .format = {.width = 16, .height = 16, .bit_count = 8}},
                          {.id = 3, .format = {.width = 256, .height = 256, .bit_count = 32}, .png = true}}));
    // The group has one byte each for width, height and colours. That is why 256 colours appear as
    // 0, while a width of 256, stored as 0, has to be turned back into 256.
    EXPECT_EQ(peek_resources(table),
              expected(line("ICON", "#1", 752) + "      32 x 32, planes 1, bit count 4, BI_RGB\n" +
                       line("ICON", "#2", 1392) + "      16 x 16, planes 1, bit count 8, BI_RGB\n" +
                       line("ICON", "#3", 48) + "      PNG 256 x 256, bit depth 8, colour type 6\n" +
                       line("GROUP_ICON", "APPICON", 48) +
                       "      Icon 1: 32 x 32, colours 16, planes 1, bit count 4, 744 bytes\n"
                       "      Icon 2: 16 x 16, colours 0, planes 1, bit count 8, 1384 bytes\n"
                       "      Icon 3: 256 x 256, colours 0, planes 1, bit count 32, 45 bytes\n"));
}

// A cursor image starts with four bytes of hotspot, which count in its length: 4 + 40 + 8 + 128 +
// 128 is 308, stored as 320. The bitmap header is therefore read from byte 4 and not from byte 0.
TEST(ResourceImages, GroupCursorWithItsHotspots) {
    windows_resources table;
    add_cursor_group(table, 1,
                     cursors({{.id = 5, .format = {.width = 32, .height = 32, .bit_count = 1}, .hotspot_x = 3,
                               .hotspot_y = 7}}));
    EXPECT_EQ(peek_resources(table),
              expected(line("CURSOR", "#5", 320) + "      Hotspot 3, 7\n" +
                       "      32 x 32, planes 1, bit count 1, BI_RGB\n" + line("GROUP_CURSOR", "#1", 32) +
                       "      Cursor 5: 32 x 32, planes 1, bit count 1, 308 bytes\n"));
}

TEST(ResourceImages, BitmapsOfEachHeaderAndCompression) {
    windows_resources table;
    table.add({ne::RT_BITMAP, 1, bitmap_resource({.width = 40, .height = 30, .bit_count = 8, .compression = BI_RLE8})});
    table.add({ne::RT_BITMAP, 2, bitmap_resource({.width = 8, .height = 8, .bit_count = 4, .compression = BI_RLE4})});
    table.add({ne::RT_BITMAP, 3, bitmap_resource({.width = 4, .height = 2, .bit_count = 16, .compression = BI_BITFIELDS})});
    // This one has the 12-byte core header, which holds no compression field, and the report must
    // still say BI_RGB.
    table.add({ne::RT_BITMAP, 4, bitmap_resource({.width = 3, .height = 5, .bit_count = 24, .core = true})});
    bytes unknown_compression = bitmap_resource({.width = 2, .height = 2, .bit_count = 1});
    // Byte 16 of the 40-byte header is the compression field. The value 9 has no name in the
    // report, so it is written as eight hex digits.
    set_u32(unknown_compression, 16, 9);
    table.add({ne::RT_BITMAP, "ODD", unknown_compression});
    // A bottom-up bitmap's height is negative.
    table.add({ne::RT_BITMAP, "TOPDOWN", bitmap_resource({.width = 2, .height = -3, .bit_count = 1})});
    // Bitmaps added directly are moveable only, unlike the images of add_icon_group, so the
    // default flags of line() do not fit.
    const char* flags = "  moveable";
    // Height is read as a signed number: -3, which marks rows stored from the top down, must come
    // out as -3 and not as a huge positive value.
    EXPECT_EQ(peek_resources(table),
              expected(line("BITMAP", "#1", 1072, flags) + "      40 x 30, planes 1, bit count 8, BI_RLE8\n" +
                       line("BITMAP", "#2", 112, flags) + "      8 x 8, planes 1, bit count 4, BI_RLE4\n" +
                       line("BITMAP", "#3", 80, flags) + "      4 x 2, planes 1, bit count 16, BI_BITFIELDS\n" +
                       line("BITMAP", "#4", 80, flags) + "      3 x 5, planes 1, bit count 24, BI_RGB\n" +
                       line("BITMAP", "ODD", 64, flags) +
                       "      2 x 2, planes 1, bit count 1, compression 0x00000009\n" +
                       line("BITMAP", "TOPDOWN", 64, flags) + "      2 x -3, planes 1, bit count 1, BI_RGB\n"));
}

TEST(ResourceImages, FontsAndAFontDirectory) {
    // The builder gives weight 400, upright, character set 0 and the range 0x20 to 0x20. The bytes
    // changed below differ from all of these, so a field read from the wrong offset shows in the
    // report.
    bytes italic = font_resource({.id = 2, .face = "Tms Rmn", .points = 12, .pixel_height = 16});
    italic[80] = 1;      // dfItalic
    // The header is packed, so this 16-bit field starts at an odd offset, right after the single
    // bytes for italic, underline and strikeout.
    set_u16(italic, 83, 700);  // dfWeight
    italic[85] = 0xFF;   // OEM character set
    italic[95] = 0x20;   // first and last character
    italic[96] = 0x7E;
    // A shift of 0 makes the unit one byte, so the lengths listed are exact: 141 for Helv, and 150
    // for Tms Rmn, whose name is 3 bytes longer and whose glyph has 6 more rows.
    windows_resources table(0);
    table.add({ne::RT_FONTDIR, "FONTDIR", font_directory({{.id = 1, .face = "Helv", .points = 8, .pixel_height = 10},
                                                          {.id = 2, .face = "Tms Rmn", .points = 12, .pixel_height = 16}})});
    table.add({ne::RT_FONT, 1, font_resource({.id = 1, .face = "Helv", .points = 8, .pixel_height = 10})});
    table.add({ne::RT_FONT, 2, italic});
    EXPECT_EQ(peek_resources(table),
              expected(line("FONTDIR", "FONTDIR", 247, "  moveable") +
                       "      Font 1: Helv, 8 points, 10 pixels high\n"
                       "      Font 2: Tms Rmn, 12 points, 16 pixels high\n" +
                       line("FONT", "#1", 141, "  moveable") +
                       "      Face Helv, version 2.0\n"
                       "      8 points, 10 pixels high, resolution 96 dpi vertical, 96 dpi horizontal\n"
                       "      Weight 400, not italic, character set 0, characters 0x20 to 0x20\n" +
                       line("FONT", "#2", 150, "  moveable") +
                       "      Face Tms Rmn, version 2.0\n"
                       "      12 points, 16 pixels high, resolution 96 dpi vertical, 96 dpi horizontal\n"
                       "      Weight 700, italic, character set 255, characters 0x20 to 0x7E\n"));
}

// Each case damages one resource of an otherwise whole table; the listing
// goes on past it, and nothing past the resource's bytes is read (a shift
// of 0 puts the next resource's bytes right after them).
TEST(ResourceImages, ContentsTheirBytesCannotHold) {
    // The lines field covers only the damaged resource. The loop below adds those of the whole
    // bitmap that follows it.
    struct damage_case {
        const char* name;
        resource damaged;
        std::string lines;
    };
    bytes icon_header = icon_image({});
    // Twenty bytes still hold width, height, planes and bit count, yet none of them is shown: a
    // header is described whole or not at all.
    icon_header.resize(20);
    bytes png = png_image(48, 48);
    // In a PNG the width is at bytes 16 to 19 and the height at 20 to 23, so this cut keeps the
    // one and loses the other.
    png.resize(20);
    bytes not_png = png_image(48, 48);
    // Byte 12 starts the chunk type, after 8 bytes of signature and 4 of length. The signature is
    // intact, so the image is still taken for a PNG and gets the PNG warning, not "Not a bitmap
    // header."
    not_png[12] = 'X';  // the first chunk is no IHDR
    bytes font = font_resource({});
    font.resize(100);
    bytes version3_font = font_resource({});
    // The version decides how long the header must be. These 146 bytes are enough for the 118 of
    // version 2.0 but two short of the 148 that 3.0 needs.
    set_u16(version3_font, 0, 0x0300);
    bytes face_outside = font_resource({});
    // Bytes 105 to 108 hold the offset of the face name. Only the name is lost when it points
    // outside: the report says "(none)", gives the other fields and puts the warning last.
    set_u32(face_outside, 105, 0x10000);
    bytes unterminated_face = font_resource({.face = "Helv"});
    // The name is the last thing in the font, so this removes its NUL. The next resource follows
    // at once, and a reader that looked for the NUL beyond the font would add that resource's
    // bytes to "Helv".
    unterminated_face.pop_back();
    bytes directory = font_directory({{.face = "Helv"}, {.id = 2, .face = "Courier"}});
    // Drops the NUL and the last two letters of "Courier", leaving 244 of 247 bytes. The first
    // font is complete and is still listed before the warning.
    directory.resize(directory.size() - 3);
    // Byte positions in the warnings count from the start of the resource, so a cursor's hotspot
    // is included: six bytes are four of hotspot and two of header, cut at byte 6. A group of
    // three bytes ends before its count, so its warning cannot say how many entries were shown.
    const std::vector<damage_case> cases = {
        {"a group icon naming an image that is missing",
         {ne::RT_GROUP_ICON, 1, icon_group({{.bytes_in_resource = 744, .id = 4}, {.id = 9}})},
         line("GROUP_ICON", "#1", 34, "  moveable") +
             "      Icon 4: 16 x 16, colours 16, planes 1, bit count 4, 744 bytes\n"
             "      Warning: Icon 4 is not in the resource table.\n"
             "      Icon 9: 16 x 16, colours 16, planes 1, bit count 4, 0 bytes\n"
             "      Warning: Icon 9 is not in the resource table.\n"},
        {"a group cursor whose directory is cut inside its second entry",
         {ne::RT_GROUP_CURSOR, 1, [] {
              // A cursor group stores the height of image and mask together, so 64 is reported as
              // 32.
              bytes g = cursor_group({{.height = 64, .bit_count = 1, .id = 4}, {.id = 5}});
              // The directory is 6 bytes and two entries of 14, 34 in all. Losing one byte cuts
              // the id that ends the second entry, and the entry is then not listed at all.
              g.resize(g.size() - 1);
              return g;
          }()},
         line("GROUP_CURSOR", "#1", 33, "  moveable") +
             "      Cursor 4: 16 x 32, planes 1, bit count 1, 0 bytes\n"
             "      Warning: Cursor 4 is not in the resource table.\n"
             "      Warning: Group directory cut short at byte 33; 1 of 2 entries shown.\n"},
        {"a group directory cut inside its header",
         {ne::RT_GROUP_ICON, 1, bytes{0, 0, 1}},
         line("GROUP_ICON", "#1", 3, "  moveable") + "      Warning: Group directory cut short at byte 3.\n"},
        {"a bitmap header cut",
         {ne::RT_ICON, 4, icon_header},
         line("ICON", "#4", 20, "  moveable") + "      Warning: Bitmap header cut short at byte 20.\n"},
        {"a cursor cut inside its hotspot",
         {ne::RT_CURSOR, 4, bytes{1, 0, 2}},
         line("CURSOR", "#4", 3, "  moveable") + "      Warning: Cursor hotspot cut short.\n"},
        {"a cursor cut inside its header",
         {ne::RT_CURSOR, 4, bytes{1, 0, 2, 0, 40, 0}},
         line("CURSOR", "#4", 6, "  moveable") + "      Hotspot 1, 2\n" +
             "      Warning: Bitmap header cut short at byte 6.\n"},
        {"a PNG cut before its size", {ne::RT_ICON, 4, png},
         line("ICON", "#4", 20, "  moveable") + "      Warning: PNG header cut short at byte 20.\n"},
        {"a PNG without its IHDR", {ne::RT_ICON, 4, not_png},
         line("ICON", "#4", 45, "  moveable") + "      Warning: PNG image without its IHDR chunk.\n"},
        {"neither a bitmap nor a PNG", {ne::RT_BITMAP, 4, bytes{5, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
         line("BITMAP", "#4", 16, "  moveable") + "      Warning: Not a bitmap header.\n"},
        {"a font header cut short", {ne::RT_FONT, 1, font},
         line("FONT", "#1", 100, "  moveable") + "      Warning: Font header cut short at byte 100 of 118.\n"},
        {"a version 3.0 font with a 2.0 header", {ne::RT_FONT, 1, version3_font},
         line("FONT", "#1", 146, "  moveable") + "      Warning: Font header cut short at byte 146 of 148.\n"},
        {"a face name past the font", {ne::RT_FONT, 1, face_outside},
         line("FONT", "#1", 146, "  moveable") +
             "      Face (none), version 2.0\n"
             "      10 points, 13 pixels high, resolution 96 dpi vertical, 96 dpi horizontal\n"
             "      Weight 400, not italic, character set 0, characters 0x20 to 0x20\n"
             "      Warning: Face name lies past the end of the font.\n"},
        {"a face name without its NUL", {ne::RT_FONT, 1, unterminated_face},
         line("FONT", "#1", 143, "  moveable") +
             "      Face Helv, version 2.0\n"
             "      10 points, 13 pixels high, resolution 96 dpi vertical, 96 dpi horizontal\n"
             "      Weight 400, not italic, character set 0, characters 0x20 to 0x20\n"
             "      Warning: Face name runs to the end of the font without its NUL.\n"},
        {"a font directory cut inside its second face", {ne::RT_FONTDIR, "FONTDIR", directory},
         line("FONTDIR", "FONTDIR", 244, "  moveable") + "      Font 1: Helv, 10 points, 13 pixels high\n" +
             "      Warning: Font directory cut short at byte 244; 1 of 2 fonts shown.\n"},
        {"a font directory without its count", {ne::RT_FONTDIR, "FONTDIR", bytes{2}},
         line("FONTDIR", "FONTDIR", 1, "  moveable") + "      Warning: Font directory cut short before its count.\n"},
    };
    // The next resource is whole, and its bytes follow the damaged one's.
    const bytes next = bitmap_resource({.width = 1, .height = 1, .bit_count = 1});
    // These lines must follow those of each case, which shows that a damaged resource does not
    // stop the listing.
    const std::string next_lines =
        line("BITMAP", "#99", next.size(), "  moveable") + "      1 x 1, planes 1, bit count 1, BI_RGB\n";
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.name);
        windows_resources table(0);
        resource damaged = c.damaged;
        // The cases cover types whose default flags may differ. Setting them here lets every
        // expected line say "  moveable".
        damaged.flags = ne::RESOURCE_MOVEABLE;
        table.add(damaged);
        table.add({ne::RT_BITMAP, 99, next, ne::RESOURCE_MOVEABLE});
        EXPECT_EQ(peek_resources(table), expected(c.lines + next_lines));
    }
}

// A resource the file ends before is not read; one the file cuts is
// decoded from what the file holds.
TEST(ResourceImages, ResourcesTheFileCuts) {
    windows_resources table;
    resource outside{ne::RT_ICON, 1, icon_image({})};
    // The offset is in the table's 16-byte units, so 0x7000 means byte 0x70000, far past the end
    // of this small file.
    outside.stored_offset = 0x7000;
    table.add(outside);
    table.add({ne::RT_FONT, 2, font_resource({})});
    ne_builder b;
    b.dll("IMAGES");
    table.add_to(b);
    // peek_resources() hands the file straight to peek, but this test needs the resource offsets
    // to know where to cut it, so it builds the image itself.
    const ne_image image = b.build_image();
    bytes file = image.file;
    // Index 1 is the font, the second resource added. Of its 118 header bytes 104 are left, ending
    // just before the offset of the face name.
    file.resize(image.resource_offsets[1] + 104);  // into the font's header
    // The lengths listed, 304 and 160, come from the table and stay as they were. Only the
    // warnings show what the file really holds.
    EXPECT_EQ(peek(file, {"-resources"}, "images.dll"),
              expected(line("ICON", "#1", 304, "  moveable") + "      Warning: Resource lies past the end of the file.\n" +
                       line("FONT", "#2", 160, "  moveable") +
                       "      Warning: Font header cut short at byte 104 of 118.\n"));
}

}  // namespace
}  // namespace nepeek_test
