/*
 * Builds small New Executable files in memory, each with a resource table chosen to exercise the
 * decoding of resource contents. A function fills a table of resources, adds it to an ne_builder
 * and returns the finished bytes; nothing is written to disk here. The tests compare decoded
 * contents by position, and records of one type stand together in the table, so changing the order
 * of the add calls or a value here means changing the expected JSON too. contents_fixtures() pairs
 * the same bytes with file names.
 */
#include "tests/nejson/resource_contents_fixtures.h"

#include <string>
#include <variant>

#include "neformat/accelerator_resource.h"
#include "neformat/menu_resource.h"
#include "tests/builder/resource_builder.h"
#include "tests/builder/resource_image_builder.h"
#include "tests/builder/resource_text_builder.h"

namespace nejson_test {

using namespace nebuild;

namespace {

// Position, size and creation data keep the description's defaults, which the tests expect to read
// back as 0. The default style 0x50000000 is WS_CHILD | WS_VISIBLE.
control_description control(std::uint16_t id, std::variant<std::uint8_t, std::string> control_class,
                            template_text text = std::string(), std::uint32_t style = 0x50000000) {
    control_description c;
    c.id = id;
    c.control_class = std::move(control_class);
    c.text = std::move(text);
    c.style = style;
    return c;
}

bytes library_file(const windows_resources& table) {
    ne_builder b;
    b.dll("CONTENTS");
    table.add_to(b);
    return b.build();
}

bytes cut(bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

}  // namespace

bytes text_like_types() {
    windows_resources table;
    // Block n holds the strings from (n - 1) * 16 on, so positions 0, 2 and 15 of block 3 are
    // strings 32, 34 and 47.
    table.add({ne::RT_STRING, 3, string_block({{0, "Open"}, {2, "Tab\there"}, {15, "\xE9t\xE9"}})});
    table.add({ne::RT_MENU, "MAIN",
               menu_resource({{{"&File", 0, 0,
                                {{"&Open", 101}, {"", 0}, {"&Recent", 0, 0, {{"&1 a.txt", 111, ne::MF_CHECKED}}}}},
                               {"&Help", 0, ne::MF_HELP, {{"&About", 301, ne::MF_GRAYED | 0x0200}}}}})});
    dialog_description dialog;
    dialog.style = 0x80C80080 | 0x40;  // with DS_SETFONT
    dialog.x = 10, dialog.y = -4, dialog.cx = 200, dialog.cy = 100;
    dialog.menu = std::uint16_t{7};
    dialog.caption = "About";
    control_description ok = control(1, std::uint8_t{0x80}, std::string("OK"), 0x50010001);
    ok.x = 5, ok.y = 6, ok.cx = 40, ok.cy = 14;
    control_description custom = control(7, std::string("MyCtl"), std::string("x"), 0x50000005);
    custom.creation_data = {1, 2};
    // 0x80 to 0x85 are the six predefined classes; 0x90 has the high bit of a predefined class but
    // no name, so it is expected back as the number 144.
    dialog.controls = {ok,
                       control(2, std::uint8_t{0x81}, std::string(), 0x50810080),
                       control(3, std::uint8_t{0x82}, std::uint16_t{1}, 0x50000003),
                       control(4, std::uint8_t{0x83}),
                       control(5, std::uint8_t{0x84}),
                       control(6, std::uint8_t{0x85}),
                       custom,
                       control(8, std::uint8_t{0x90})};
    table.add({ne::RT_DIALOG, 1, dialog_resource(dialog)});
    // Covers keys with and without a name: 0x70 is VK_F1 and 'a' a character, while the character
    // code 0x1234 and the virtual key 0xE5 have no name and give null.
    table.add({ne::RT_ACCELERATOR, 1,
               accelerator_resource({{ne::FVIRTKEY | ne::FCONTROL, 0x70, 101}, {0, 'a', 102}, {0, 0x1234, 103},
                                     {ne::FVIRTKEY, 0xE5, 104}})});
    table.add({ne::RT_NAMETABLE, 1,
               name_table_resource(
                   {{0x8000 | ne::RT_DIALOG, 0x8001, "", "ABOUTBOX"}, {0x8010, 0x8002, "PANEL", "Wood"}})});
    return library_file(table);
}

bytes images_and_fonts() {
    windows_resources table;
    add_icon_group(table, "APPICON",
                   icons({{.id = 1, .format = {.width = 32, .height = 32, .bit_count = 4}},
                          {.id = 3, .format = {.width = 256, .height = 256, .bit_count = 32}, .png = true}}));
    add_cursor_group(table, 1,
                     cursors({{.id = 5, .format = {.width = 32, .height = 32, .bit_count = 1}, .hotspot_x = 3,
                               .hotspot_y = 7}}));
    table.add({ne::RT_BITMAP, 9, bitmap_resource({.width = 20, .height = 10, .bit_count = 8, .core = true})});
    table.add({ne::RT_BITMAP, 10, bitmap_resource({.width = 8, .height = -8, .bit_count = 8, .compression = BI_RLE8})});
    table.add({ne::RT_FONTDIR, "FONTDIR", font_directory({{1, "Helv", 8, 10}, {2, "Tms Rmn", 12, 16}})});
    table.add({ne::RT_FONT, 1, font_resource({1, "Helv", 8, 10})});
    return library_file(table);
}

bytes damaged_contents() {
    // Units of one byte: no padding after a resource fills in what it lacks.
    windows_resources table(0);
    bytes longer = string_block({{0, "Open"}, {1, "Close"}});
    // Byte 0 is the length 4 and bytes 1 to 4 are Open, so byte 5 is the length of Close.
    longer[5] = 40;  // the second string claims more than the block holds
    table.add({ne::RT_STRING, 2, longer});
    menu_description unended = {{{"&File", 0, 0, {{"&Open", 101}}}, {"&Quit", 102}}};
    unended.no_end = true;
    table.add({ne::RT_MENU, 1, menu_resource(unended)});
    dialog_description dialog;
    dialog.caption = "Cut";
    dialog.controls = {control(1, std::uint8_t{0x80}, std::string("OK")),
                       control(2, std::uint8_t{0x80}, std::string("Cancel"))};
    const bytes whole_dialog = dialog_resource(dialog);
    table.add({ne::RT_DIALOG, 1, cut(whole_dialog, whole_dialog.size() - 5)});  // inside the second control
    menu_item_description deep{"Deep", 1};
    // Each turn wraps the menu built so far in one more popup, giving 20 levels against the
    // decoder's limit of 16.
    for (int level = 0; level < 20; ++level) deep = {"P", 0, 0, {deep}};
    // Menu 2 joins menu 1 in the table's group for that type, so it comes before the dialog though
    // it is added after it.
    table.add({ne::RT_MENU, 2, menu_resource({{deep}})});
    // The group names images 1 and 2; only 1 is in the table.
    const image_group group = icons({{.id = 1, .format = {}}, {.id = 2, .format = {}}});
    table.add({ne::RT_ICON, 1, group.images[0].second});
    table.add({ne::RT_GROUP_ICON, 1, group.directory});
    // The table states more than the file holds after the last resource.
    resource last{ne::RT_ACCELERATOR, 1, accelerator_resource({{0, 'a', 1}}, false)};
    // With units of one byte this states 8 bytes, while the single entry takes 5. The resource
    // must stay the last one added, or the data of the next would fill the gap.
    last.stored_length = 8;
    table.add(last);
    return library_file(table);
}

bytes shared_large_block() {
    bytes large = string_block({{0, "Big"}});
    large.resize(400 * 1024);
    // Used twice with the same layout: first with zeros to learn where block 1 lands, then with
    // that offset in records 2 to 6. Both numbers go into 16-bit fields, so their values do not
    // move the block.
    const auto table_of = [&](std::uint16_t offset_units, std::uint16_t length_units) {
        windows_resources table;
        table.add({ne::RT_STRING, 1, large});
        for (std::uint16_t id = 2; id <= 6; ++id) {
            resource again{ne::RT_STRING, id, {}};
            again.stored_offset = offset_units;
            again.stored_length = length_units;
            table.add(again);
        }
        return table;
    };
    // Where the layout puts the first block, in units of 16 bytes.
    ne_builder b;
    b.dll("CONTENTS");
    table_of(0, 0).add_to(b);
    const auto units = static_cast<std::uint16_t>(b.build_image().resource_offsets.at(0) >> 4);
    // 400 * 1024 / 16 is 25600 units, which fits the 16-bit length field.
    return library_file(table_of(units, 400 * 1024 / 16));
}

bytes undecoded_types() {
    windows_resources table;
    table.add({ne::RT_RCDATA, 1, bytes{1, 2, 3}});
    table.add({"CUSTOM", 1, string_block({{0, "not a string table"}})});
    table.add({ne::RT_VERSION, 1, version_resource({})});
    return library_file(table);
}

bytes os2_table() {
    ne_builder b;
    b.program("OS2APP").exetyp(ne::NE_EXETYP_OS2).add_segment(code_segment(0x10));
    os2_resources os2;
    os2.add(ne::RT_STRING, 1, string_block({{0, "Open"}}));
    os2.add(ne::RT_MENU, 2, menu_resource({{{"&Quit", 102}}}));
    os2.add_to(b);
    return b.build();
}

std::vector<contents_fixture> contents_fixtures() {
    return {{"text-like.dll", text_like_types()},  {"images-and-fonts.dll", images_and_fonts()},
            {"damaged.dll", damaged_contents()},   {"shared-large-block.dll", shared_large_block()},
            {"undecoded.dll", undecoded_types()}, {"os2.exe", os2_table()}};
}

}  // namespace nejson_test
