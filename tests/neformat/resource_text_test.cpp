// Decoding the text-like Windows resources: string tables, menus, dialogs,
// accelerators and name tables, whole and cut or damaged at every point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "neformat/accelerator_resource.h"
#include "neformat/dialog_resource.h"
#include "neformat/flag_words.h"
#include "neformat/menu_resource.h"
#include "neformat/name_table_resource.h"
#include "neformat/string_table_resource.h"
#include "neformat/window_styles.h"
#include "tests/builder/resource_text_builder.h"

namespace {

using namespace nebuild;

// Copies the bytes into a std::string, so a mismatch prints as readable text and the compared
// value no longer depends on the decoded buffer.
std::string text(ne::byte_view bytes) { return std::string(bytes.chars()); }

// Takes the buffer by value, so the caller's fixture stays whole and can be cut again elsewhere.
// The size must not exceed the buffer's, because resize would then append zero bytes instead of
// shortening it.
bytes cut(bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

TEST(StringTable, NonEmptyStringsWithTheirIndexes) {
    // Indexes 0, 3 and 15 are the first slot of the block, one behind a gap, and the last of its
    // sixteen. The empty slots between them must not appear in the result, yet the later strings
    // keep their own indexes.
    const bytes block = string_block({{0, "Open"}, {3, "Save as"}, {15, "Last"}});
    const ne::string_table table = ne::decode_string_table(block);
    EXPECT_EQ(table.state, ne::string_table_state::whole);
    ASSERT_EQ(table.strings.size(), 3u);
    EXPECT_EQ(table.strings[0].index, 0);
    EXPECT_EQ(text(table.strings[1].text), "Save as");
    EXPECT_EQ(table.strings[1].index, 3);
    EXPECT_EQ(table.strings[2].index, 15);
}

TEST(StringTable, StringLongerThanTheBlockAndBlockEndingEarly) {
    // "Open" takes bytes 0 to 4, a length byte and four letters, so byte 5 is the length byte of
    // "Close". Changing the first string moves that offset.
    bytes block = string_block({{0, "Open"}, {1, "Close"}});
    // The second string's length byte claims more than the rest of the block.
    block[5] = 200;
    ne::string_table table = ne::decode_string_table(block);
    EXPECT_EQ(table.state, ne::string_table_state::string_cut);
    // stopped_at is the slot of the string that could not be read, not a byte offset; the strings
    // before it are kept.
    EXPECT_EQ(table.stopped_at, 1);
    ASSERT_EQ(table.strings.size(), 1u);

    // Cut right after the second string: the third length byte is missing.
    table = ne::decode_string_table(cut(string_block({{0, "Open"}, {1, "Close"}}), 11));
    // "Open" takes 1 + 4 bytes and "Close" 1 + 5, which makes 11. No length byte is left for slot
    // 2, so the state is ends_early; string_cut is for a text that runs past the end.
    EXPECT_EQ(table.state, ne::string_table_state::ends_early);
    EXPECT_EQ(table.stopped_at, 2);
    EXPECT_EQ(table.strings.size(), 2u);
}

TEST(StringTable, IdsOfIntegerAndNamedBlocks) {
    const ne::resource_id block_3{ne::resource_id::integer, 3, {}};
    const ne::resource_id block_0{ne::resource_id::integer, 0, {}};
    const ne::resource_id named{ne::resource_id::named, 0, {}};
    // Integer blocks count from 1 and hold 16 strings: (3 - 1) * 16 + 5 = 37.
    EXPECT_EQ(ne::string_id(block_3, 5), 37u);
    // The formula would go negative for block 0, (0 - 1) * 16 + 5 = -11, so the index is returned
    // alone, as it is for a named block.
    EXPECT_EQ(ne::string_id(block_0, 5), 5u);
    EXPECT_EQ(ne::string_id(named, 5), 5u);
    // (0x7FFF - 1) * 16 + 15 = 524271, which does not fit in 16 bits, so the id needs a wider
    // type.
    EXPECT_EQ(ne::string_id({ne::resource_id::integer, 0x7FFF, {}}, 15), 524271u);
}

// Builds eleven items in all, counting the popups and the separator. DamagedTemplates relies on
// that count and on "&File" coming first, and the separator check relies on the order inside
// "&File". "Paste &special" must stay last in "&Edit", so that two lists end at the same item.
menu_description file_and_help() {
    return {{
        {"&File", 0, 0, {{"&Open", 101}, {"", 0}, {"E&xit", 102, ne::MF_GRAYED}}},
        {"&Edit", 0, 0, {{"&Copy", 201}, {"Paste &special", 0, 0, {{"&Text", 211}, {"&Picture", 212}}}}},
        {"&Help", 0, ne::MF_HELP, {{"&About", 301, ne::MF_CHECKED}}},
    }};
}

// Items as "depth text id flags" lines, which show the tree's shape.
std::vector<std::string> items_of(const ne::menu_template& menu) {
    std::vector<std::string> lines;
    for (const ne::menu_item& item : menu.items) {
        // A popup has no id and shows "-", while an ordinary item shows its number even when that
        // is 0. The separator therefore becomes "1  0 ": depth 1, empty text, id 0 and no flag
        // words.
        lines.push_back(std::to_string(item.depth) + " " + text(item.text) + " " +
                        (item.id ? std::to_string(*item.id) : "-") + " " + ne::menu_flag_words(item.flags));
    }
    return lines;
}

TEST(Menu, NestedPopupsEndWithTheirLastItems) {
    const bytes resource = menu_resource(file_and_help());
    const ne::menu_template menu = ne::decode_menu(resource);
    EXPECT_EQ(menu.state, ne::menu_state::whole);
    // "Paste special" is the last item of "Edit": its own list's end ends both.
    EXPECT_EQ(items_of(menu), (std::vector<std::string>{
                                  "0 &File - POPUP",
                                  "1 &Open 101 ",
                                  "1  0 ",
                                  "1 E&xit 102 GRAYED",
                                  "0 &Edit - POPUP",
                                  "1 &Copy 201 ",
                                  "1 Paste &special - POPUP",
                                  "2 &Text 211 ",
                                  "2 &Picture 212 ",
                                  "0 &Help - POPUP, HELP",
                                  "1 &About 301 CHECKED",
                              }));
    EXPECT_TRUE(ne::is_separator(menu.items[2]));
    EXPECT_FALSE(ne::is_separator(menu.items[1]));
}

TEST(Menu, BytesAfterTheLastListAreNotRead) {
    bytes b = menu_resource(file_and_help());
    // The count comes from the undamaged resource, so this test still holds when the fixture gains
    // items.
    const std::size_t whole = ne::decode_menu(b).items.size();
    // The added bytes form a well-formed item with flags 0, id 0x65 and text "X". A walk that went
    // on past the last list would show one item too many.
    b.insert(b.end(), {0x00, 0x00, 0x65, 0x00, 'X', 0x00});
    const ne::menu_template menu = ne::decode_menu(b);
    EXPECT_EQ(menu.state, ne::menu_state::whole);
    EXPECT_EQ(menu.items.size(), whole);
}

TEST(Menu, DamagedTemplates) {
    const bytes whole = menu_resource(file_and_help());
    menu_description unended = file_and_help();
    unended.no_end = true;
    bytes other_version = whole;
    other_version[0] = 1;
    // Byte 2 is the low byte of the header's size word; 0xFF makes it claim 255 further bytes,
    // more than the template has.
    bytes long_header = whole;
    long_header[2] = 0xFF;
    struct damaged_case {
        const char* what;
        bytes resource;
        ne::menu_state state;
        std::size_t items;
    };
    // The header takes 4 bytes, then "&File" takes a 2-byte flags word and 6 bytes of text with
    // its NUL. So 3 cuts the header, 5 splits the flags word, 8 leaves two letters of the text,
    // and 4 + 2 + 6 = 12 ends exactly behind the first item. At 12 nothing is half read, so the
    // state is no_end rather than item_cut, and that item is kept.
    const std::vector<damaged_case> cases = {
        {"no end flag", menu_resource(unended), ne::menu_state::no_end, 11},
        {"cut inside the header", cut(whole, 3), ne::menu_state::header_cut, 0},
        {"header longer than the bytes", long_header, ne::menu_state::header_cut, 0},
        {"another version", other_version, ne::menu_state::unknown_version, 0},
        {"cut inside a flags word", cut(whole, 5), ne::menu_state::item_cut, 0},
        {"cut inside a text", cut(whole, 8), ne::menu_state::item_cut, 0},
        {"cut between items", cut(whole, 4 + 2 + 6), ne::menu_state::no_end, 1},
    };
    for (const damaged_case& c : cases) {
        const ne::menu_template menu = ne::decode_menu(c.resource);
        EXPECT_EQ(menu.state, c.state) << c.what;
        EXPECT_EQ(menu.items.size(), c.items) << c.what;
    }
}

TEST(Menu, PopupsNestedTooDeepStopTheWalk) {
    menu_item_description innermost{"Deep", 1};
    // Each pass wraps the tree built so far in a new popup, so "Deep" ends up at depth 40. The
    // number of passes must not fall below MENU_DEPTH_LIMIT, or the walk would reach "Deep" and
    // finish whole.
    for (std::size_t level = 0; level < 40; ++level) innermost = {"Popup", 0, 0, {innermost}};
    const ne::menu_template menu = ne::decode_menu(menu_resource({{innermost}}));
    EXPECT_EQ(menu.state, ne::menu_state::too_deep);
    // One popup is kept for each depth from 0 to MENU_DEPTH_LIMIT - 1, so the count equals the
    // limit and the last depth is one less.
    EXPECT_EQ(menu.items.size(), ne::MENU_DEPTH_LIMIT);
    EXPECT_EQ(menu.items.back().depth, ne::MENU_DEPTH_LIMIT - 1);
}

// The controls vary the forms a field can take: the class as a predefined byte or a name, the text
// as a string or a number, and creation data of 0 or 3 bytes. Other tests count on there being
// exactly three controls.
dialog_description about_box() {
    dialog_description d;
    // With DS_SETFONT as 0x40 the sum is 0x80C800C0, which HeaderAndControls expects. That bit
    // tells the decoder that a point size and a face follow.
    d.style = 0x80C80000 | ne::DS_SETFONT | 0x80;
    // The negative y shows that coordinates are read as signed words.
    d.x = 10, d.y = -4, d.cx = 200, d.cy = 90;
    d.menu = std::uint16_t{5};
    d.class_name = "AboutClass";
    d.caption = "About";
    d.point_size = 8;
    d.face = "Helv";
    d.controls = {
        {10, 70, 40, 14, 1, 0x50010001, std::uint8_t{0x80}, std::string("OK"), {}},
        {10, 10, 32, 32, 2, 0x50000003, std::uint8_t{0x82}, std::uint16_t{7}, {}},
        {50, 10, 90, 12, 3, 0x50800000, std::string("MyCtl"), std::string("Text"), {1, 2, 3}},
    };
    return d;
}

TEST(Dialog, HeaderAndControls) {
    const bytes resource = dialog_resource(about_box());
    const ne::dialog_template d = ne::decode_dialog(resource);
    EXPECT_EQ(d.state, ne::dialog_state::whole);
    EXPECT_EQ(d.style, 0x80C800C0u);
    EXPECT_EQ(d.y, -4);
    EXPECT_EQ(d.menu.id, std::uint16_t{5});
    EXPECT_EQ(text(d.class_name), "AboutClass");
    EXPECT_EQ(text(d.caption), "About");
    EXPECT_TRUE(d.has_font);
    EXPECT_EQ(d.point_size, 8);
    EXPECT_EQ(text(d.face), "Helv");
    ASSERT_EQ(d.controls.size(), 3u);
    EXPECT_EQ(d.controls[0].predefined_class, std::uint8_t{0x80});
    EXPECT_EQ(text(d.controls[0].text.text), "OK");
    // A text given as a number arrives in text.id, one given as a string in text.text.
    EXPECT_EQ(d.controls[1].text.id, std::uint16_t{7});
    // The class is either a predefined byte or a name, so a named class leaves predefined_class
    // unset.
    EXPECT_FALSE(d.controls[2].predefined_class);
    EXPECT_EQ(text(d.controls[2].class_name), "MyCtl");
    EXPECT_EQ(d.controls[2].creation_data_size, 3);
    EXPECT_EQ(d.controls[2].cx, 90);
}

TEST(Dialog, EveryCutKeepsTheWholeControlsBeforeIt) {
    const bytes whole = dialog_resource(about_box());
    // Where the header and each control end: the sizes of the template
    // with fewer of its controls.
    std::vector<std::size_t> ends;
    // Count 0 gives the size of the header alone, and count 3 the size of the whole template.
    for (std::size_t count = 0; count <= 3; ++count) {
        dialog_description fewer = about_box();
        fewer.controls.resize(count);
        ends.push_back(dialog_resource(fewer).size());
    }
    const std::size_t header = ends[0];
    // Shifted by one, so control_ends[i] is where control i ends. The pointer leads into the
    // vector, so nothing may be added to ends after this: a reallocation would leave it dangling.
    const std::size_t* control_ends = ends.data() + 1;
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const ne::dialog_template d = ne::decode_dialog(cut(whole, size));
        // At size == header the header is complete, but its count still promises three controls,
        // so the state changes to control_cut with none kept.
        if (size < header) {
            EXPECT_EQ(d.state, ne::dialog_state::header_cut) << size;
            continue;
        }
        // Counts the controls that end at or before the cut. The search stops at index 2 at the
        // latest, because control_ends[2] is the full size and size stays below it.
        std::size_t complete = 0;
        while (control_ends[complete] <= size) ++complete;
        EXPECT_EQ(d.state, ne::dialog_state::control_cut) << size;
        EXPECT_EQ(d.controls.size(), complete) << size;
    }
}

TEST(Dialog, WithoutFontMenuOrClass) {
    // No font, menu or class is set here. An absent menu must show as neither a number nor a text,
    // so both are checked below.
    dialog_description plain;
    plain.caption = "Plain";
    plain.controls = {{1, 2, 3, 4, 5, 0x50000000, std::uint8_t{0x85}, std::string(), {}}};
    const bytes resource = dialog_resource(plain);
    const ne::dialog_template d = ne::decode_dialog(resource);
    EXPECT_EQ(d.state, ne::dialog_state::whole);
    EXPECT_FALSE(d.has_font);
    EXPECT_FALSE(d.menu.id);
    EXPECT_TRUE(d.menu.text.empty());
    EXPECT_TRUE(d.class_name.empty());
    ASSERT_EQ(d.controls.size(), 1u);
    EXPECT_EQ(d.controls[0].predefined_class, std::uint8_t{0x85});
}

TEST(Dialog, MoreControlsStatedThanHeld) {
    dialog_description d = about_box();
    // The header states five controls while the bytes hold three, so decoding runs out at the
    // fourth and keeps those before it.
    d.stored_count = 5;
    const ne::dialog_template decoded = ne::decode_dialog(dialog_resource(d));
    EXPECT_EQ(decoded.state, ne::dialog_state::control_cut);
    EXPECT_EQ(decoded.controls.size(), 3u);
}

TEST(WindowStyles, WordsOfDialogsAndControls) {
    struct style_case {
        std::uint32_t style;
        std::optional<std::uint8_t> control_class;  // none: the dialog's own style
        std::string words;
    };
    // Some bits depend on the owner: 0x00020000 and 0x00010000 are WS_MINIMIZEBOX and
    // WS_MAXIMIZEBOX for a dialog, but WS_GROUP and WS_TABSTOP for a control. 0x00C00000 is
    // WS_CAPTION as a pair, while its halves alone are WS_BORDER and WS_DLGFRAME. Bits without a
    // name stay in hexadecimal: in 0x4000002A, 0x20 is BS_LEFTTEXT and the remaining 0x0A gives
    // "0x000A".
    const std::vector<style_case> cases = {
        {0x80C80080, std::nullopt, "WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_MODALFRAME"},
        {0x00830000, std::nullopt, "WS_BORDER, WS_MINIMIZEBOX, WS_MAXIMIZEBOX"},
        {0x00001000, std::nullopt, "0x00001000"},
        {0, std::nullopt, ""},
        {0x50030001, 0x80, "WS_CHILD, WS_VISIBLE, WS_GROUP, WS_TABSTOP, BS_DEFPUSHBUTTON"},
        {0x40000000, 0x80, "WS_CHILD, BS_PUSHBUTTON"},
        {0x4000002A, 0x80, "WS_CHILD, BS_LEFTTEXT, 0x000A"},
        {0x40000084, 0x81, "WS_CHILD, ES_LEFT, ES_MULTILINE, ES_AUTOHSCROLL"},
        {0x40000083, 0x82, "WS_CHILD, SS_ICON, SS_NOPREFIX"},
        {0x40000003, 0x83, "WS_CHILD, LBS_NOTIFY, LBS_SORT"},
        {0x40000009, 0x84, "WS_CHILD, SBS_VERT, SBS_SIZEBOX"},
        {0x40000000, 0x85, "WS_CHILD"},
        {0x40000103, 0x85, "WS_CHILD, CBS_DROPDOWNLIST, CBS_SORT"},
        {0x40400005, 0x90, "WS_CHILD, WS_DLGFRAME, 0x0005"},
    };
    for (const style_case& c : cases) {
        const std::string words =
            c.control_class ? ne::control_style_words(c.style, c.control_class) : ne::dialog_style_words(c.style);
        EXPECT_EQ(words, c.words) << std::hex << c.style;
    }
    EXPECT_STREQ(ne::predefined_class_name(0x83), "LISTBOX");
    // 0x86 comes right after 0x85, the highest class in the cases above that has style words of
    // its own.
    EXPECT_EQ(ne::predefined_class_name(0x86), nullptr);
}

TEST(Accelerators, EntriesUpToTheOneMarkedLast) {
    bytes b = accelerator_resource({{ne::FVIRTKEY | ne::FCONTROL, 0x70, 101}, {0, 'q', 102}});
    // An entry is a flags byte, a key word and an id word, 5 bytes. These form a complete one, so
    // reading on would give a third entry.
    b.insert(b.end(), {0x01, 0x41, 0x00, 0x67, 0x00});  // after the last: not read
    const ne::accelerator_table table = ne::decode_accelerators(b);
    EXPECT_EQ(table.state, ne::accelerator_state::whole);
    ASSERT_EQ(table.entries.size(), 2u);
    EXPECT_EQ(table.entries[0].key, 0x70);
    EXPECT_EQ(table.entries[1].id, 102);
    EXPECT_EQ(ne::accelerator_flag_words(table.entries[0].flags), "VIRTKEY, CONTROL");
    EXPECT_EQ(ne::accelerator_flag_words(table.entries[1].flags), "");
    // Taking the five named flags from 0xFF leaves 0xE0. The bit 0x80, which marks the last entry,
    // is not written either, so 0x60 remains.
    EXPECT_EQ(ne::accelerator_flag_words(0xFF), "VIRTKEY, NOINVERT, SHIFT, CONTROL, ALT, 0x60");
}

TEST(Accelerators, TablesWithoutALastEntry) {
    // The false leaves the last entry unmarked; the bytes then end on an entry boundary, which
    // gives no_last rather than entry_cut.
    const bytes unmarked = accelerator_resource({{0, 'a', 1}, {0, 'b', 2}}, false);
    ne::accelerator_table table = ne::decode_accelerators(unmarked);
    EXPECT_EQ(table.state, ne::accelerator_state::no_last);
    EXPECT_EQ(table.entries.size(), 2u);
    // Eight bytes are one entry of 5 and three bytes of the next.
    table = ne::decode_accelerators(cut(accelerator_resource({{0, 'a', 1}, {0, 'b', 2}}), 8));
    EXPECT_EQ(table.state, ne::accelerator_state::entry_cut);
    EXPECT_EQ(table.entries.size(), 1u);
}

TEST(Accelerators, VirtualKeyNames) {
    const std::vector<std::pair<std::uint16_t, std::string>> names = {
        {0x08, "VK_BACK"}, {0x1B, "VK_ESCAPE"}, {'0', "0"},           {'9', "9"},          {'A', "A"},
        {'Z', "Z"},        {0x60, "VK_NUMPAD0"}, {0x69, "VK_NUMPAD9"}, {0x70, "VK_F1"},    {0x79, "VK_F10"},
        {0x87, "VK_F24"},  {0x2E, "VK_DELETE"},  {0x91, "VK_SCROLL"},
    };
    for (const auto& [key, name] : names) {
        // Must come before the comparison below, since comparing a null pointer with a std::string
        // is undefined.
        ASSERT_NE(ne::virtual_key_name(key), nullptr) << key;
        EXPECT_EQ(ne::virtual_key_name(key), name);
    }
    // 0x3A follows '9' and 0x88 follows VK_F24, so these catch ranges that reach one too far.
    // 0x100 and 0xFFFF do not fit in a byte and must give null as well.
    for (std::uint16_t unnamed : {0x00, 0x0A, 0x3A, 0x88, 0x100, 0xFFFF}) EXPECT_EQ(ne::virtual_key_name(unnamed), nullptr) << unnamed;
}

TEST(NameTableResource, EntriesUpToTheZeroLength) {
    // The first entry gives its type as a number with the high bit set and leaves the type name
    // empty; the second has type 0 and a name instead.
    const bytes resource = name_table_resource({
        {0x8004, 0x8001, "", "MAINMENU"},
        {0x0000, 0x8002, "CUSTOM", "DATA"},
    });
    const ne::name_table_resource table = ne::decode_name_table(resource);
    EXPECT_EQ(table.state, ne::name_table_state::whole);
    ASSERT_EQ(table.entries.size(), 2u);
    EXPECT_EQ(table.entries[0].type, 0x8004);
    EXPECT_EQ(table.entries[0].id, 0x8001);
    EXPECT_EQ(text(table.entries[0].name), "MAINMENU");
    EXPECT_EQ(text(table.entries[1].type_name), "CUSTOM");
}

TEST(NameTableResource, DamagedTables) {
    // The second entry takes three words, a NUL for its empty type name and "DLG" with a NUL: 6 +
    // 1 + 4 = 11 bytes. Against that, 200 runs past the resource, 7 leaves one byte where two NULs
    // are needed, and 10 stops just before the last NUL.
    const std::vector<name_table_entry_description> two = {{0x8004, 0x8001, "", "MENU1"}, {0x8005, 0x8002, "", "DLG"}};
    std::vector<name_table_entry_description> too_long = two;
    too_long[1].stored_length = 200;
    std::vector<name_table_entry_description> too_short = two;
    too_short[1].stored_length = 7;
    std::vector<name_table_entry_description> names_outside = two;
    names_outside[1].stored_length = 10;  // the resource name's NUL lies past it
    struct damaged_case {
        const char* what;
        bytes resource;
        ne::name_table_state state;
        std::size_t entries;
    };
    // The zero length that ends the table is a word. Without both its bytes the data stops cleanly
    // between entries, which is no_end; with one byte left it is entry_cut. Both entries are kept
    // either way.
    const std::vector<damaged_case> cases = {
        {"length past the bytes", name_table_resource(too_long), ne::name_table_state::entry_cut, 1},
        {"length below the words", name_table_resource(too_short), ne::name_table_state::bad_entry, 1},
        {"names past the length", name_table_resource(names_outside), ne::name_table_state::bad_entry, 1},
        {"no zero length", cut(name_table_resource(two), name_table_resource(two).size() - 2),
         ne::name_table_state::no_end, 2},
        {"cut in the zero length", cut(name_table_resource(two), name_table_resource(two).size() - 1),
         ne::name_table_state::entry_cut, 2},
    };
    for (const damaged_case& c : cases) {
        const ne::name_table_resource table = ne::decode_name_table(c.resource);
        EXPECT_EQ(table.state, c.state) << c.what;
        EXPECT_EQ(table.entries.size(), c.entries) << c.what;
    }
}

}  // namespace
