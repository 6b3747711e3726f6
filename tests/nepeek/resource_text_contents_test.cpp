// The decoded lines of string tables, menus, dialogs, accelerators and name
// tables under their resource lines: whole contents, contents damaged inside
// their own bytes, and contents the file cuts short.
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/input_file.h"
#include "neformat/accelerator_resource.h"
#include "neformat/menu_resource.h"
#include "neformat/window_styles.h"
#include "nepeek/report.h"
#include "nepeek/resource_text_contents.h"
#include "tests/builder/resource_builder.h"
#include "tests/builder/resource_text_builder.h"
#include "tests/nepeek/report_text.h"

namespace nepeek_test {
namespace {

using namespace nebuild;

using writer = void (*)(nepeek::report&, const ne::resource_entry&, ne::byte_view);

// The name part stays empty because an integer id is told apart by its kind alone; the string
// table test below builds a named id by hand in the same three-part form.
ne::resource_id integer_id(std::uint16_t number) { return {ne::resource_id::integer, number, {}}; }

// What `write` prints for a resource at the start of a file that holds its
// bytes `held` and then `more_in_file` zero bytes, the table stating
// `stated_length` bytes (the size of `held` unless given).
std::string printed(writer write, const bytes& held, ne::resource_id id = integer_id(1),
                    std::optional<std::uint32_t> stated_length = std::nullopt, std::size_t more_in_file = 0) {
    // The report writes to string streams and reads from an in-memory file system, so a test needs
    // nothing on disk and can compare the exact text.
    std::ostringstream out, err;
    std::istringstream in;
    io::memory_files files;
    bytes file = held;
    // Growing the vector appends zero bytes, so the file is `held` followed by `more_in_file`
    // zeros. With the default of 0 the file ends exactly where the held bytes end, which is how
    // the tests below make the end of the file cut a resource short.
    file.resize(held.size() + more_in_file);
    files.add("test.exe", file);
    nepeek::report run({out, err, in}, files);
    // The name has to be the one given to `files.add`, since it is how the opened file is found.
    // The size argument keeps the copy within the settings' fixed buffer.
    std::snprintf(run.settings.exe_name.data(), run.settings.exe_name.size(), "test.exe");
    run.exe_open();
    // No position is set on the entry, so it keeps its default; the held bytes were put at the
    // very start of the file to match.
    ne::resource_entry r;
    r.id = id;
    // The stated length is what the resource table would claim. It may exceed both the bytes
    // handed to the writer and the file itself; the writer has three sizes to compare, namely
    // stated, held and present in the file.
    r.length = stated_length.value_or(static_cast<std::uint32_t>(held.size()));
    write(run, r, held);
    // The report's output is flushed before the stream's text is taken, otherwise lines still held
    // back would be missing from the result.
    run.out.flush();
    run.exe_close();
    // Warnings about contents belong in the report text, so each use of this helper also checks
    // that the error stream stays empty. EXPECT does not stop the function, so the text is still
    // returned and compared.
    EXPECT_EQ(err.str(), "");
    return out.str();
}

// The block is taken by value, so the caller's copy stays whole and can be cut again at another
// place. A size above the block's own would pad it with zeros instead.
bytes cut(bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

TEST(StringTableLines, IdsFromTheBlockGapsLeftOut) {
    // A block holds 16 strings, each a length byte and its text, and an unused slot is a zero
    // length. Slots 1 and 3 to 14 are empty here and give no line, yet they still count towards
    // the ids of later strings.
    const bytes block = string_block({{0, "Open"}, {2, "Tab\there"}, {15, "Last of block"}});
    EXPECT_EQ(printed(nepeek::write_string_table, block, integer_id(3)),
              "      32  Open\n"
              "      34  Tab^Ihere\n"
              "      47  Last of block\n");
    // A block with a name has no number to work out a base from, so the slot numbers 0, 2 and 15
    // are printed by themselves.
    ne::resource_id named{ne::resource_id::named, 0, {}};
    EXPECT_EQ(printed(nepeek::write_string_table, block, named),
              "      0  Open\n"
              "      2  Tab^Ihere\n"
              "      15  Last of block\n");
}

TEST(StringTableLines, DamagedAndCutBlocks) {
    bytes longer = string_block({{0, "Open"}, {1, "Close"}});
    // Byte 0 is the length 4, bytes 1 to 4 are "Open", and byte 5 is the length of "Close". The
    // whole block is 16 length bytes plus 9 letters, 25 bytes, so only 19 follow byte 5 and a
    // claim of 40 cannot be met.
    longer[5] = 40;  // the second string claims more than the block holds
    EXPECT_EQ(printed(nepeek::write_string_table, longer, integer_id(2)),
              "      16  Open\n"
              "      Warning: String 17 is longer than the rest of its block.\n");
    // Five bytes are exactly one length and its four letters. The block therefore ends between two
    // strings, not inside one, and the warning counts the strings that were read.
    EXPECT_EQ(printed(nepeek::write_string_table, cut(string_block({{0, "Open"}}), 5)),
              "      0  Open\n"
              "      Warning: String table ends after 1 of its 16 strings.\n");
    // The file ends inside the block: one warning says so, in place of the content's.
    const bytes whole = string_block({{0, "Open"}, {1, "Close"}});
    // Of the 25 stated bytes the file holds 8: "Open" is whole, while the second string has its
    // length 5 but only the letters "Cl". Taken alone this would be a string longer than its
    // block, yet the cause is the file's end.
    EXPECT_EQ(printed(nepeek::write_string_table, cut(whole, 8), integer_id(1), whole.size()),
              "      0  Open\n"
              "      Warning: Resource cut short by the end of the file.\n");
    // With no bytes at all the file is empty, so the resource's start already lies at its end.
    // That gets a different warning from a resource that begins inside the file and is cut.
    EXPECT_EQ(printed(nepeek::write_string_table, {}, integer_id(1), 32),
              "      Warning: Resource lies past the end of the file.\n");
    // A block the file cuts after all it needs says nothing of the cut.
    EXPECT_EQ(printed(nepeek::write_string_table, whole, integer_id(1), whole.size() + 16),
              "      0  Open\n"
              "      1  Close\n");
    // Bytes the caller did not read, with more of the file after them, are
    // the caller's to warn of.
    EXPECT_EQ(printed(nepeek::write_string_table, cut(whole, 8), integer_id(1), whole.size(), 100),
              "      0  Open\n");
}

TEST(MenuLines, PopupsIndentedWithIdsAndFlags) {
    // An item with nested items is a popup, and one with empty text and id 0 is a separator. The
    // last item has text as well as MF_SEPARATOR, which tells a flag on a real item from a true
    // separator line; its bit 0x0200 has no name to print.
    const menu_description menu = {{
        {"&File", 0, 0,
         {{"&Open...\tCtrl+O", 101}, {"", 0}, {"&Recent", 0, 0, {{"&1 a.txt", 111, ne::MF_CHECKED}}},
          {"E&xit", 102, ne::MF_GRAYED | ne::MF_MENUBARBREAK}}},
        {"&Help", 0, ne::MF_HELP, {{"&About", 301, ne::MF_DISABLED | ne::MF_SEPARATOR | 0x0200}}},
    }};
    // Each level of nesting adds three spaces to the first level's six. Popups show no id, as a
    // template stores none for them. Named flags are listed in words, MF_DISABLED as INACTIVE, and
    // the unnamed rest follows as a hex number.
    EXPECT_EQ(printed(nepeek::write_menu, menu_resource(menu)),
              "      \"&File\"  POPUP\n"
              "         \"&Open...^ICtrl+O\"  id 101\n"
              "         SEPARATOR\n"
              "         \"&Recent\"  POPUP\n"
              "            \"&1 a.txt\"  id 111  CHECKED\n"
              "         \"E&xit\"  id 102  GRAYED, MENUBARBREAK\n"
              "      \"&Help\"  POPUP, HELP\n"
              "         \"&About\"  id 301  INACTIVE, SEPARATOR, 0x0200\n");
}

TEST(MenuLines, DamagedMenus) {
    // Only an end flag on the last item of a level tells a reader to go back up. With `no_end` the
    // builder leaves these flags out, so "&Quit" lands one level too deep, at the indent of
    // "&Open".
    menu_description unended = {{{"&File", 0, 0, {{"&Open", 101}}}, {"&Quit", 102}}};
    unended.no_end = true;
    // Without the popup's end, what follows it is read as its items.
    EXPECT_EQ(printed(nepeek::write_menu, menu_resource(unended)),
              "      \"&File\"  POPUP\n"
              "         \"&Open\"  id 101\n"
              "         \"&Quit\"  id 102\n"
              "      Warning: Menu template ends without the end flag of its last item.\n");
    // The template is a 4-byte header and two items of 10 bytes: flags, id and a text of five
    // letters with its NUL. Cutting 2 of the 24 bytes takes the "p" and the NUL of "&Help", so
    // that item has no end and is not printed.
    const bytes whole = menu_resource({{{"&Quit", 102}, {"&Help", 103}}});
    EXPECT_EQ(printed(nepeek::write_menu, cut(whole, whole.size() - 2)),
              "      \"&Quit\"  id 102\n"
              "      Warning: Menu template ends inside an item.\n");
    bytes other_version = whole;
    // The version is the first word, low byte first, so this makes it 1. The items behind it are
    // intact, but their layout is not assumed for another version and none is printed.
    other_version[0] = 1;
    EXPECT_EQ(printed(nepeek::write_menu, other_version),
              "      Warning: Menu template version 1 is not decoded.\n");
    menu_item_description deep{"Deep", 1};
    // Each pass wraps the menu so far in one more popup, giving 20 popups around a single item.
    // That is 4 more than the 16 levels the writer follows.
    for (int level = 0; level < 20; ++level) deep = {"P", 0, 0, {deep}};
    const std::string lines = printed(nepeek::write_menu, menu_resource({{deep}}));
    // The text is taken from the last warning to its end, so this also checks that nothing is
    // printed after the warning.
    EXPECT_EQ(lines.substr(lines.rfind("      Warning")),
              "      Warning: Menu popups nest deeper than 16 levels; the rest is not shown.\n");
    // The first popup is indented 6 spaces and each level adds 3, so the sixteenth stands 15 steps
    // further in, at 51 spaces. It is still shown; the limit applies to what lies below it.
    EXPECT_NE(lines.find(std::string(6 + 3 * 15, ' ') + "\"P\"  POPUP\n"), std::string::npos);
}

// A dialog with one control of every predefined class, a custom control and
// a static icon named by id.
dialog_description every_class() {
    dialog_description d;
    // 0x80C80000 is WS_POPUP, WS_CAPTION and WS_SYSMENU together, and 0x80 is DS_MODALFRAME.
    // DS_SETFONT has to be set for the font below, since a template carries a point size and face
    // name only when that bit is on.
    d.style = 0x80C80000 | ne::DS_SETFONT | 0x80;
    d.x = 20, d.y = 16, d.cx = 180, d.cy = 120;
    d.menu = std::string("DlgMenu");
    d.class_name = "Sampler";
    d.caption = "Every control";
    d.point_size = 8;
    d.face = "Helv";
    // The fields are position, size, id, style, class, text and creation data. A class is one
    // byte, 0x80 to 0x85, for the predefined ones or a string for a custom one. The text is
    // likewise a string or a number: the second static has the number 1, which names its icon.
    d.controls = {
        {120, 100, 50, 14, 1, 0x50010001, std::uint8_t{0x80}, std::string("OK"), {}},
        {10, 10, 100, 12, 101, 0x50810080, std::uint8_t{0x81}, std::string(), {}},
        {10, 30, 40, 8, 0xFFFF, 0x50000000, std::uint8_t{0x82}, std::string("&Name:"), {}},
        {10, 40, 100, 40, 102, 0x50A10003, std::uint8_t{0x83}, std::string(), {}},
        {112, 40, 8, 40, 103, 0x50000001, std::uint8_t{0x84}, std::string(), {}},
        {10, 84, 100, 50, 104, 0x50210003, std::uint8_t{0x85}, std::string(), {}},
        {130, 10, 16, 16, 105, 0x50000003, std::uint8_t{0x82}, std::uint16_t{1}, {}},
        {130, 40, 40, 40, 106, 0x50000005, std::string("Meter"), std::string("50%"), {0xAA, 0xBB}},
    };
    return d;
}

// The low word of a style is read by class: 0x0003 is LBS_NOTIFY and LBS_SORT in a list box,
// CBS_DROPDOWNLIST in a combo box and SS_ICON in a static. A custom class gives it no known
// meaning, so "Meter" shows 0x0005. Styles with the value zero, such as ES_LEFT and SS_LEFT, are
// still named.
const std::string EVERY_CLASS_LINES =
    "      Style  WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_SETFONT, DS_MODALFRAME\n"
    "      At 20, 16  size 180 x 120\n"
    "      Menu  \"DlgMenu\"\n"
    "      Class  \"Sampler\"\n"
    "      Caption  \"Every control\"\n"
    "      Font  8 point \"Helv\"\n"
    "      Controls  8\n"
    "      BUTTON  \"OK\"  id 1  at 120, 100  size 50 x 14\n"
    "         Style  WS_CHILD, WS_VISIBLE, WS_TABSTOP, BS_DEFPUSHBUTTON\n"
    "      EDIT  \"\"  id 101  at 10, 10  size 100 x 12\n"
    "         Style  WS_CHILD, WS_VISIBLE, WS_BORDER, WS_TABSTOP, ES_LEFT, ES_AUTOHSCROLL\n"
    "      STATIC  \"&Name:\"  id 65535  at 10, 30  size 40 x 8\n"
    "         Style  WS_CHILD, WS_VISIBLE, SS_LEFT\n"
    "      LISTBOX  \"\"  id 102  at 10, 40  size 100 x 40\n"
    "         Style  WS_CHILD, WS_VISIBLE, WS_BORDER, WS_VSCROLL, WS_TABSTOP, LBS_NOTIFY, LBS_SORT\n"
    "      SCROLLBAR  \"\"  id 103  at 112, 40  size 8 x 40\n"
    "         Style  WS_CHILD, WS_VISIBLE, SBS_VERT\n"
    "      COMBOBOX  \"\"  id 104  at 10, 84  size 100 x 50\n"
    "         Style  WS_CHILD, WS_VISIBLE, WS_VSCROLL, WS_TABSTOP, CBS_DROPDOWNLIST\n"
    "      STATIC  #1  id 105  at 130, 10  size 16 x 16\n"
    "         Style  WS_CHILD, WS_VISIBLE, SS_ICON\n"
    "      \"Meter\"  \"50%\"  id 106  at 130, 40  size 40 x 40\n"
    "         Style  WS_CHILD, WS_VISIBLE, 0x0005\n"
    "         Creation data  2 bytes\n";

TEST(DialogLines, EveryPredefinedClass) {
    // The text is shared with the whole-report test below, so the dialog writer has to print the
    // same lines when called by itself and through the command line.
    EXPECT_EQ(printed(nepeek::write_dialog, dialog_resource(every_class())), EVERY_CLASS_LINES);
}

TEST(DialogLines, CutInsideAControl) {
    dialog_description two = every_class();
    // Only the button and the edit control are kept. The template is then 86 bytes: 50 of header,
    // 19 for the button and 17 for the edit control.
    two.controls.resize(2);
    const bytes whole = dialog_resource(two);
    // Cut one byte before the second control's end; the count still says 8.
    dialog_description counted = two;
    // The header states two controls, which gives both the "Controls  2" line and the "of 2" in
    // the warning.
    counted.stored_count = 2;
    // The byte taken away is the edit control's last one, the length of its creation data. The
    // control has its position, style, class and text, but a control is printed only when it is
    // complete.
    const bytes b = cut(dialog_resource(counted), whole.size() - 1);
    EXPECT_EQ(printed(nepeek::write_dialog, b),
              "      Style  WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_SETFONT, DS_MODALFRAME\n"
              "      At 20, 16  size 180 x 120\n"
              "      Menu  \"DlgMenu\"\n"
              "      Class  \"Sampler\"\n"
              "      Caption  \"Every control\"\n"
              "      Font  8 point \"Helv\"\n"
              "      Controls  2\n"
              "      BUTTON  \"OK\"  id 1  at 120, 100  size 50 x 14\n"
              "         Style  WS_CHILD, WS_VISIBLE, WS_TABSTOP, BS_DEFPUSHBUTTON\n"
              "      Warning: Dialog template ends inside control 2 of 2.\n");
    // The fields of fixed size, from the style to the height, take 13 bytes. Ten bytes include the
    // style and the control count, yet no header line is printed from a partial header.
    EXPECT_EQ(printed(nepeek::write_dialog, cut(whole, 10)),
              "      Warning: Dialog template ends inside its header.\n");
}

TEST(DialogLines, PlainDialogWithoutMenuClassOrFont) {
    dialog_description plain;
    // A style of zero has no DS_SETFONT bit, so the template has no font and the Font line is
    // missing. The style itself is printed as "none".
    plain.style = 0;
    plain.caption = "";
    // Sizes and positions are signed words, so this must come out as -1 and not as 65535.
    plain.cx = -1;
    // The menu and class lines are left out when the dialog has neither, while an empty caption
    // still gets its line.
    EXPECT_EQ(printed(nepeek::write_dialog, dialog_resource(plain)),
              "      Style  none\n"
              "      At 0, 0  size -1 x 0\n"
              "      Caption  \"\"\n"
              "      Controls  0\n");
}

TEST(AcceleratorLines, KeysIdsAndFlags) {
    // Each entry is a flag byte, a key word and an id word, 5 bytes in all. FVIRTKEY decides how
    // the key is read: as a virtual key code when set, as a character when not. The builder marks
    // the final entry as the last one unless told otherwise.
    const bytes table = accelerator_resource({
        {ne::FVIRTKEY, 0x70, 101},
        {ne::FVIRTKEY | ne::FCONTROL | ne::FSHIFT, 'S', 102},
        {ne::FVIRTKEY | ne::FALT, 0x2E, 103},
        {ne::FVIRTKEY, 0xE5, 104},
        {0, 'q', 105},
        {ne::FNOINVERT, 0x03, 106},
        {0, 0x7F, 107},
        {0, 0x1234, 108},
    });
    // Virtual keys appear by name, or as the bare letter for "S", and a code without a name as
    // four hex digits. Characters are quoted, control characters in caret form: 0x03 is "^C" and
    // 0x7F is "^?". The value 0x1234 is no single-byte character, so it is shown in hex.
    EXPECT_EQ(printed(nepeek::write_accelerators, table),
              "      VK_F1  id 101  VIRTKEY\n"
              "      S  id 102  VIRTKEY, SHIFT, CONTROL\n"
              "      VK_DELETE  id 103  VIRTKEY, ALT\n"
              "      0x00E5  id 104  VIRTKEY\n"
              "      \"q\"  id 105\n"
              "      \"^C\"  id 106  NOINVERT\n"
              "      \"^?\"  id 107\n"
              "      0x1234  id 108\n");
}

TEST(AcceleratorLines, TablesWithoutTheirLastEntry) {
    // The second argument keeps the builder from marking the final entry. The entry is still
    // printed, and the table's end is noticed only when a further one is looked for.
    EXPECT_EQ(printed(nepeek::write_accelerators, accelerator_resource({{ne::FVIRTKEY, 0x71, 1}}, false)),
              "      VK_F2  id 1  VIRTKEY\n"
              "      Warning: Accelerator table ends without an entry marked last.\n");
    // Seven bytes are one whole entry of 5 and the first 2 bytes of the next, so "a" is printed
    // and "b" is not.
    EXPECT_EQ(printed(nepeek::write_accelerators, cut(accelerator_resource({{0, 'a', 1}, {0, 'b', 2}}), 7)),
              "      \"a\"  id 1\n"
              "      Warning: Accelerator table ends inside an entry.\n");
}

TEST(NameTableLines, TypesIdsAndNames) {
    // A word with its top bit set is a number: 0x8004 is type 4, MENU, and 0x8064 is id 100. A
    // type word of zero leaves the type to the name, here "CUSTOM". Type 32 has no known name and
    // is shown as #32. The caret in "About^Box" is an ordinary character and stays as it is.
    EXPECT_EQ(printed(nepeek::write_name_table, name_table_resource({
                                                    {0x8004, 0x8001, "", "MAINMENU"},
                                                    {0x8005, 0x8064, "", "About^Box"},
                                                    {0x0000, 0x8002, "CUSTOM", "DATA"},
                                                    {0x8020, 0x8003, "", "ODD"},
                                                })),
              "      MENU  #1  \"MAINMENU\"\n"
              "      DIALOG  #100  \"About^Box\"\n"
              "      \"CUSTOM\"  #2  \"DATA\"\n"
              "      #32  #3  \"ODD\"\n");
}

TEST(NameTableLines, DamagedEntries) {
    std::vector<name_table_entry_description> entries = {{0x8004, 0x8001, "", "MAINMENU"}, {0x8005, 0x8002, "", "X"}};
    // Four bytes are too few for a type word, an id word and two NUL-ended names, even if both
    // names were empty. Following such a length would lead into the middle of the entry.
    entries[1].stored_length = 4;
    EXPECT_EQ(printed(nepeek::write_name_table, name_table_resource(entries)),
              "      MENU  #1  \"MAINMENU\"\n"
              "      Warning: Name table entry 2 is too short for its words and names.\n");
    // The table is far shorter than 90 bytes, so this entry would end outside the resource. The
    // first entry, read before it, is kept in both cases.
    entries[1].stored_length = 90;
    EXPECT_EQ(printed(nepeek::write_name_table, name_table_resource(entries)),
              "      MENU  #1  \"MAINMENU\"\n"
              "      Warning: Name table entry 2 reaches past the end of the resource.\n");
    const bytes unended = name_table_resource({{0x8004, 0x8001, "", "M"}});
    // The two bytes removed are the zero length word that closes the table. The table now ends
    // cleanly after an entry, so only the missing end is warned of.
    EXPECT_EQ(printed(nepeek::write_name_table, cut(unended, unended.size() - 2)),
              "      MENU  #1  \"M\"\n"
              "      Warning: Name table ends without its zero length.\n");
}

// Whole reports: a DLL that holds one resource of each type, and one whose
// resources are damaged inside their own bytes or cut by the file's end.

ne_builder text_resources_dll(const windows_resources& r) {
    // The module name and the single export fix the head of the report, which `TEXTRES_HEAD`
    // spells out; changing either here means changing it there.
    ne_builder b;
    b.dll("TEXTRES").description("Text resources").add_segment(code_segment(0x20));
    b.resident_name("WEP", 1);
    r.add_to(b);
    return b;
}

// This is what the report prints ahead of the Resources section, the same for both tests below, so
// each of them spells out only its resource lines.
const std::string TEXTRES_HEAD =
    BANNER + dll_title("textres.dll") + DEFAULT_HEADER + exported_entry_points("   WEP (textres.1)\n");

// The lines passed in end with their own newline, so the two added here leave two empty lines
// after the section.
std::string resources(const std::string& lines) { return "Resources\n\n" + lines + "\n\n"; }

// The template built from this is 95 bytes long, which the two tests show as 96 or 95 depending on
// the alignment unit.
menu_description nested_menu() {
    return {{
        {"&File", 0, 0,
         {{"&Open...", 101}, {"", 0}, {"&Recent", 0, 0, {{"&1 a.txt", 111}, {"&2 b.txt", 112, ne::MF_CHECKED}}},
          {"E&xit", 102, ne::MF_GRAYED}}},
        {"&Help", 0, ne::MF_HELP, {{"&About", 301}}},
    }};
}

TEST(TextResources, EveryTypeUnderItsLine) {
    // The default unit is 16 bytes, and the table stores lengths in units, so sizes are rounded
    // up: the first string block is 16 + 13 = 29 bytes and is listed as 32, the dialog's 206 as
    // 208.
    windows_resources r;
    r.add({ne::RT_STRING, 1, string_block({{0, "Ready"}, {1, "Busy"}, {4, "Done"}})});
    // Block 2 starts at id 16, so its slots 0 and 2 are strings 16 and 18.
    r.add({ne::RT_STRING, 2, string_block({{0, "Open"}, {2, "Save as"}})});
    r.add({ne::RT_MENU, 1, menu_resource(nested_menu())});
    r.add({ne::RT_DIALOG, "EVERYCLASS", dialog_resource(every_class())});
    // The key 0x18 without FVIRTKEY is a control character, shown as "^X".
    r.add({ne::RT_ACCELERATOR, 1,
           accelerator_resource({{ne::FVIRTKEY, 0x70, 301}, {ne::FVIRTKEY | ne::FCONTROL, 'O', 101}, {0, 0x18, 102}})});
    r.add({ne::RT_NAMETABLE, 1,
           name_table_resource({{0x8004, 0x8001, "", "MAINMENU"}, {0x8009, 0x8001, "", "KEYS"}})});
    EXPECT_EQ(peek(text_resources_dll(r).build(), {"-resources"}, "textres.dll"),
              (run_result{TEXTRES_HEAD +
                              resources("   STRING       #1                         32 bytes  moveable\n"
                                        "      0  Ready\n"
                                        "      1  Busy\n"
                                        "      4  Done\n"
                                        "   STRING       #2                         32 bytes  moveable\n"
                                        "      16  Open\n"
                                        "      18  Save as\n"
                                        "   MENU         #1                         96 bytes  moveable\n"
                                        "      \"&File\"  POPUP\n"
                                        "         \"&Open...\"  id 101\n"
                                        "         SEPARATOR\n"
                                        "         \"&Recent\"  POPUP\n"
                                        "            \"&1 a.txt\"  id 111\n"
                                        "            \"&2 b.txt\"  id 112  CHECKED\n"
                                        "         \"E&xit\"  id 102  GRAYED\n"
                                        "      \"&Help\"  POPUP, HELP\n"
                                        "         \"&About\"  id 301\n"
                                        "   DIALOG       EVERYCLASS                208 bytes  moveable\n" +
                                        EVERY_CLASS_LINES +
                                        "   ACCELERATOR  #1                         16 bytes  moveable\n"
                                        "      VK_F1  id 301  VIRTKEY\n"
                                        "      O  id 101  VIRTKEY, CONTROL\n"
                                        "      \"^X\"  id 102\n"
                                        "   NAMETABLE    #1                         32 bytes  moveable\n"
                                        "      MENU  #1  \"MAINMENU\"\n"
                                        "      ACCELERATOR  #1  \"KEYS\"\n"),
                          "", 0}));
}

TEST(TextResources, DamagedContentsEndWithAWarningAndTheListingGoesOn) {
    // Unit 1: no padding after a resource, so each ends where its bytes do.
    windows_resources r(0);
    bytes longer = string_block({{0, "Open"}, {1, "Close"}});
    // Byte 5 is the length of "Close", as in the test of a single block; only 19 bytes follow it.
    longer[5] = 200;  // string 1 claims more than its block holds
    r.add({ne::RT_STRING, 1, longer});
    menu_description unended = nested_menu();
    unended.no_end = true;
    r.add({ne::RT_MENU, 1, menu_resource(unended)});
    // These are the 86 bytes described in the test of a cut control, from which the class, text
    // and creation data length of the edit control are taken.
    dialog_description two = every_class();
    two.controls.resize(2);
    bytes cut_dialog = dialog_resource(two);
    cut_dialog.resize(cut_dialog.size() - 3);  // the edit control ends after its style
    r.add({ne::RT_DIALOG, 7, cut_dialog});
    // This intact menu is added after the damaged dialog but listed right after the first menu,
    // because the table groups resources by type. It shows that the damage in one resource does
    // not carry over to the next.
    r.add({ne::RT_MENU, 2, menu_resource({{{"&Quit", 1}}})});
    // The last resource states more bytes than the file holds, which ends
    // before the entry marked last.
    resource cut_by_file{ne::RT_ACCELERATOR, 1, accelerator_resource({{0, 'a', 1}, {0, 'b', 2}}, false)};
    // The two entries take 10 bytes and 40 are stated. The resource has to be added last, so that
    // the file's end follows it directly and no other resource supplies the missing bytes.
    cut_by_file.stored_length = 40;
    r.add(cut_by_file);
    // With no end flags, "E&xit" and "&Help" are read as items of "&Recent", the innermost popup
    // open at that point. For the accelerators the file's cut is reported in place of the missing
    // last mark. The status is 0 and the error stream empty, because damaged contents do not make
    // the run fail.
    EXPECT_EQ(peek(text_resources_dll(r).build(), {"-resources"}, "textres.dll"),
              (run_result{TEXTRES_HEAD +
                              resources("   STRING       #1                         25 bytes  moveable\n"
                                        "      0  Open\n"
                                        "      Warning: String 1 is longer than the rest of its block.\n"
                                        "   MENU         #1                         95 bytes  moveable\n"
                                        "      \"&File\"  POPUP\n"
                                        "         \"&Open...\"  id 101\n"
                                        "         SEPARATOR\n"
                                        "         \"&Recent\"  POPUP\n"
                                        "            \"&1 a.txt\"  id 111\n"
                                        "            \"&2 b.txt\"  id 112  CHECKED\n"
                                        "            \"E&xit\"  id 102  GRAYED\n"
                                        "            \"&Help\"  POPUP, HELP\n"
                                        "               \"&About\"  id 301\n"
                                        "      Warning: Menu template ends without the end flag of its last item.\n"
                                        "   MENU         #2                         14 bytes  moveable\n"
                                        "      \"&Quit\"  id 1\n"
                                        "   DIALOG       #7                         83 bytes  moveable\n"
                                        "      Style  WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_SETFONT, DS_MODALFRAME\n"
                                        "      At 20, 16  size 180 x 120\n"
                                        "      Menu  \"DlgMenu\"\n"
                                        "      Class  \"Sampler\"\n"
                                        "      Caption  \"Every control\"\n"
                                        "      Font  8 point \"Helv\"\n"
                                        "      Controls  2\n"
                                        "      BUTTON  \"OK\"  id 1  at 120, 100  size 50 x 14\n"
                                        "         Style  WS_CHILD, WS_VISIBLE, WS_TABSTOP, BS_DEFPUSHBUTTON\n"
                                        "      Warning: Dialog template ends inside control 2 of 2.\n"
                                        "   ACCELERATOR  #1                         40 bytes  moveable\n"
                                        "      \"a\"  id 1\n"
                                        "      \"b\"  id 2\n"
                                        "      Warning: Resource cut short by the end of the file.\n"),
                          "", 0}));
}

}  // namespace
}  // namespace nepeek_test
