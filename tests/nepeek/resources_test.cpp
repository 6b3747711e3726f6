// -resources: the Resources section and the version information, in whole
// reports of fonts, DLLs with version resources, OS/2 modules and damaged
// resource tables.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/builder/resource_builder.h"
#include "tests/nepeek/report_text.h"

namespace nepeek_test {
namespace {

using namespace nebuild;

// The lines bring their own final newline, so the section is followed by two empty lines.
std::string resources(const std::string& lines) { return "Resources\n\n" + lines + "\n\n"; }

// Unlike the Resources section this one is followed by a single empty line. It is a section of its
// own, not lines under the version resource.
std::string version_information(const std::string& lines) { return "Version information\n\n" + lines + "\n"; }

// A DLL with one code segment and two exports; the tests add resources.
ne_builder version_dll() {
    // One export is in the resident name table and the other in the nonresident one. `VERDLL_HEAD`
    // lists both by ordinal, so it depends on the names and numbers given here.
    ne_builder b;
    b.dll("VERDLL").description("Versioned library").add_segment(code_segment(0x20));
    b.resident_name("WEP", 1).nonresident_name("Work", 2);
    return b;
}

// Without -resources this is the whole report, which the test of the switch spellings relies on.
const std::string VERDLL_HEAD =
    BANNER + dll_title("verdll.dll") + DEFAULT_HEADER + exported_entry_points("   WEP (verdll.1)\n   Work (verdll.2)\n");

version_description two_languages() {
    version_description described;
    // The four words are printed in this order with dots between them. The 65535 in the product
    // version checks that a word is shown unsigned.
    described.file_version = {3, 10, 0, 103};
    described.product_version = {3, 10, 65535, 0};
    // Each key is eight hex digits, the language and then the code page: 0409 with 04E4, which is
    // code page 1252. The FileVersion strings are free text, so they may differ from the numeric
    // version above, as "3.10.103" does from 3.10.0.103.
    described.languages = {
        {"040904E4",
         {{"CompanyName", "Example Software"},
          {"FileDescription", "Versioned library"},
          {"FileVersion", "3.10.103"},
          {"OriginalFilename", "VERDLL.DLL"}}},
        {"040704E4", {{"CompanyName", "Beispiel GmbH"}, {"FileVersion", "3.10"}}},
    };
    return described;
}

// One language with two strings.
version_description short_version() {
    version_description described = two_languages();
    described.languages = {{"040904E4", {{"CompanyName", "Example Software"}, {"FileVersion", "3.10"}}}};
    return described;
}

// The fixed information's words for the builder's DLL with no flags set.
const std::string DLL_WORDS = "File flags.............................None\n"
                              "Operating system.......................DOS, Windows 16-bit\n"
                              "File type..............................DLL\n";

// Labels and string keys are filled with dots up to column 39, where the value starts. This
// constant has to stay below `DLL_WORDS`, because constants in one file are set up in the order
// they are written.
const std::string TWO_LANGUAGES_INFO = version_information(
    "File version...........................3.10.0.103\n"
    "Product version........................3.10.65535.0\n" + DLL_WORDS +
    "040904E4\n"
    "CompanyName............................Example Software\n"
    "FileDescription........................Versioned library\n"
    "FileVersion............................3.10.103\n"
    "OriginalFilename.......................VERDLL.DLL\n"
    "040704E4\n"
    "CompanyName............................Beispiel GmbH\n"
    "FileVersion............................3.10\n");

// The file name is fixed because the title and the export lines in `VERDLL_HEAD` are made from it.
// The options default to the one switch most tests here need.
run_result peek_dll(const ne_builder& b, std::vector<std::string> options = {"-resources"}) {
    return peek(b.build(), std::move(options), "verdll.dll");
}

TEST(Resources, FontWithoutSegments) {
    // Each font gives its id, face, point size and pixel height. The directory resource repeats
    // these in short, one line per font, so the numbers in the FONTDIR lines and under the FONT
    // lines have to agree.
    const ne_builder font = font_file("SAMPLEFN", {{1, "Sample", 10, 13}, {2, "Sample", 12, 16}});
    EXPECT_EQ(peek(font.build(), {"-resources"}, "sample.fon"),
              (run_result{BANNER + dll_title("sample.fon") + DEFAULT_HEADER +
                              resources("   FONTDIR      FONTDIR                   256 bytes  moveable, preload\n"
                                        "      Font 1: Sample, 10 points, 13 pixels high\n"
                                        "      Font 2: Sample, 12 points, 16 pixels high\n"
                                        "   FONT         #1                        160 bytes  moveable, discardable\n"
                                        "      Face Sample, version 2.0\n"
                                        "      10 points, 13 pixels high, resolution 96 dpi vertical, 96 dpi horizontal\n"
                                        "      Weight 400, not italic, character set 0, characters 0x20 to 0x20\n"
                                        "   FONT         #2                        160 bytes  moveable, discardable\n"
                                        "      Face Sample, version 2.0\n"
                                        "      12 points, 16 pixels high, resolution 96 dpi vertical, 96 dpi horizontal\n"
                                        "      Weight 400, not italic, character set 0, characters 0x20 to 0x20\n"),
                          "", 0}));
}

TEST(Resources, VersionResourceWithSeveralLanguages) {
    // A version resource holds a block of strings and a block of variable information, in either
    // order. Both orders must give the same report, so a reader may not count on the strings being
    // the first child.
    for (bool var_first : {false, true}) {
        SCOPED_TRACE(var_first);
        version_description described = two_languages();
        described.var_file_info_first = var_first;
        ne_builder b = version_dll();
        windows_resources r;
        // The length 0x2E8 is 744 bytes, which the 16-byte unit rounds up to 752. All zeros are no
        // valid bitmap header, hence the warning below the icon's line.
        r.add({ne::RT_ICON, 1, bytes(0x2E8, 0), 0x1010});
        // The flag bits 0x0010 and 0x1000 print as moveable and discardable, while 0x0020 prints
        // nothing. The 20 bytes become 32.
        r.add({ne::RT_GROUP_ICON, "APPICON", bytes(0x14, 0), 0x1030});
        // The encoded resource is 360 bytes, listed as 368 here and as 360 in the next test, where
        // the unit is one byte.
        r.add({ne::RT_VERSION, 1, version_resource(described), 0x0030});
        r.add_to(b);
        EXPECT_EQ(peek_dll(b),
                  (run_result{VERDLL_HEAD +
                                  resources("   ICON         #1                        752 bytes  moveable, discardable\n"
                                            "      Warning: Not a bitmap header.\n"
                                            "   GROUP_ICON   APPICON                    32 bytes  moveable, discardable\n"
                                            "   VERSION      #1                        368 bytes  moveable\n") +
                                  TWO_LANGUAGES_INFO,
                              "", 0}));
    }
}

// With a shift of 0 the resource lies at any byte; the padding of its
// blocks counts from its own start.
TEST(Resources, VersionResourceAtAnOffsetThatIsNoMultipleOfFour) {
    // Gaps of 1, 2 and 3 bytes cover each remainder an offset can have when divided by 4, apart
    // from zero.
    for (std::uint16_t gap : {1, 2, 3}) {
        SCOPED_TRACE(gap);
        ne_builder b = version_dll();
        windows_resources r(0);
        resource version{ne::RT_VERSION, 1, version_resource(two_languages())};
        // The gap is counted in alignment units, and with a shift of 0 one unit is one byte.
        version.gap_units = gap;
        r.add(version);
        r.add_to(b);
        // The image is built here, not through `peek_dll`, because the test also needs the offset
        // at which the resource was placed.
        const ne_image image = b.build_image();
        // This guards the test itself. If the resource lay at a multiple of 4, padding counted
        // from the start of the file would give the same result as padding counted from the
        // resource, and the comparison would prove nothing.
        ASSERT_NE(image.resource_offsets[0] % 4, 0u);
        EXPECT_EQ(peek(image.file, {"-resources"}, "verdll.dll"),
                  (run_result{VERDLL_HEAD +
                                  resources("   VERSION      #1                        360 bytes  moveable\n") +
                                  TWO_LANGUAGES_INFO,
                              "", 0}));
    }
}

TEST(Resources, NamedAndIntegerTypesAndIdsAndEveryFlagWord) {
    // A dialog and a menu of zeros are decoded: the menu reads as separators with no end flag.
    std::string menu_of_zeros;
    // The menu below has 33 bytes, which the unit of 16 turns into 48. After the 4-byte header 44
    // remain. A zero item takes 5 bytes, namely flags, id and an empty text, so 8 separators fit
    // and 4 bytes are left over, too few for a ninth.
    for (int i = 0; i < 8; ++i) menu_of_zeros += "      SEPARATOR\n";
    menu_of_zeros += "      Warning: Menu template ends inside an item.\n";
    ne_builder b = version_dll();
    // A shift of 4 makes the unit 16 bytes, so the single byte of type 300 is listed as 16.
    windows_resources r(4);
    // The flag word 0x1070 has moveable, preload and discardable set, printed in this order, and
    // also 0x0020, which prints nothing. The zeros decode as a dialog with no style, no controls
    // and an empty caption.
    r.add({ne::RT_DIALOG, "ABOUTBOX", bytes(0x40, 0), 0x1070});
    // 0x7FFF is the highest integer id, since the top bit of the word marks it as an integer. A
    // flag word of zero leaves nothing after the size.
    r.add({ne::RT_MENU, 0x7FFF, bytes(0x21, 0), 0x0000});
    r.add({"PALETTE", "DEFAULT", bytes(0x10, 0), 0x0040});
    // Of the four top bits the report names one state, discardable. Type 300 has no name, so its
    // number is shown.
    r.add({300, 1, bytes(1, 0), 0xF000});
    // A name wider than its column pushes the size to the right and is not shortened. A length of
    // zero is listed as 0 bytes without a warning.
    r.add({13, "A name longer than its column", bytes(0, 0), 0x0020});
    r.add_to(b);
    EXPECT_EQ(peek_dll(b),
              (run_result{VERDLL_HEAD +
                              resources("   DIALOG       ABOUTBOX                   64 bytes  moveable, preload, discardable\n"
                                        "      Style  none\n"
                                        "      At 0, 0  size 0 x 0\n"
                                        "      Caption  \"\"\n"
                                        "      Controls  0\n"
                                        "   MENU         #32767                     48 bytes\n" +
                                        // Zeros read as separators; the menu has no item with the end flag.
                                        menu_of_zeros +
                                        "   PALETTE      DEFAULT                    16 bytes  preload\n"
                                        "   #300         #1                         16 bytes  discardable\n"
                                        "   #13          A name longer than its column        0 bytes\n"),
                          "", 0}));
}

TEST(Resources, Os2FormHeldBySegments) {
    ne_builder b;
    // In the OS/2 form each resource is a segment, and the table holds only pairs of type and id.
    // The file has one code segment followed by three resource segments, and the pairs belong to
    // the last segments in order.
    b.program("OS2APP").exetyp(ne::NE_EXETYP_OS2).add_segment(code_segment(0x10));
    os2_resources r;
    // Segment sizes are exact, so 0x123 is listed as 291 with no rounding. No flags are given
    // here, and the builder's default shows as moveable and discardable.
    r.add(1, 1, bytes(0x123, 0));                // a pointer
    r.add(16, 7, bytes(0x20, 0), 0x0050);        // 16 is no version resource here
    // Ids take the full 16 bits in this form, so 65535 is valid, where the Windows form stops at
    // 32767.
    r.add(300, 65535, bytes(0x10, 0), 0x0000);
    r.add_to(b);
    const std::string os2_header = header_info("Target operating system................OS/2\n"
                                               "Type of OS/2 application...............Unknown\n"
                                               "Family application (FAPI)..............No\n" +
                                               AUTODATA_NONE);
    EXPECT_EQ(peek(b.build(), {"-resources"}),
              (run_result{BANNER + program_title("test.exe") + os2_header +
                              resources("   #1           #1                        291 bytes  moveable, discardable\n"
                                        "   #16          #7                         32 bytes  moveable, preload\n"
                                        "   #300         #65535                     16 bytes\n"),
                          "", 0}));

    // More resources than segments: the first ones have none.
    b.patch_header([](ne::ne_header& h) { h.ne_cseg = 2; });
    EXPECT_EQ(peek(b.build(), {"-resources"}),
              (run_result{BANNER + program_title("test.exe") + os2_header +
                              resources("   #1           #1                       no segment\n"
                                        "   #16          #7                         16 bytes\n"
                                        "   #300         #65535                    291 bytes  moveable, discardable\n"),
                          "", 0}));
}

TEST(Resources, EmptyAndAbsentTables) {
    // No resource table at all and a table without records are different files, but the section
    // reads "None" for both.
    ne_builder absent = version_dll();
    EXPECT_EQ(peek_dll(absent), (run_result{VERDLL_HEAD + resources("   None\n"), "", 0}));
    ne_builder empty = version_dll();
    windows_resources{}.add_to(empty);
    EXPECT_EQ(peek_dll(empty), (run_result{VERDLL_HEAD + resources("   None\n"), "", 0}));
}

// The switch is typed in full, in any letter case; without it, and with
// -impmake, the output is what it was.
TEST(Resources, SwitchSpellingsAndOtherModes) {
    ne_builder b = version_dll();
    windows_resources r;
    r.add({ne::RT_VERSION, 1, version_resource(two_languages())});
    r.add_to(b);
    const run_result with_resources{
        VERDLL_HEAD + resources("   VERSION      #1                        368 bytes  moveable\n") + TWO_LANGUAGES_INFO,
        "", 0};
    // The three spellings have to give the same result, status included, not merely be accepted.
    for (const char* spelling : {"-resources", "-RESOURCES", "-Resources"}) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(peek_dll(b, {spelling}), with_resources);
    }
    // The file does hold a version resource, so this shows that neither it nor the section title
    // appears unless asked for.
    EXPECT_EQ(peek_dll(b, {}), (run_result{VERDLL_HEAD, "", 0}));
    // A shortened switch is refused, not matched by its beginning. The error goes to the standard
    // output, nothing of the file is reported, and the status is 1.
    EXPECT_EQ(peek_dll(b, {"-res"}), (run_result{"Fatal error: Unknown command switch \"-res\".\n", "", 1}));

    const run_result import_file = peek_dll(b, {"-impmake"});
    // The next two checks only compare runs with each other. Without this one, three runs that
    // fail in the same way would pass.
    EXPECT_EQ(import_file.status, 0);
    // With -impmake the -resources switch has no effect, whichever of the two comes first.
    EXPECT_EQ(peek_dll(b, {"-impmake", "-resources"}), import_file);
    EXPECT_EQ(peek_dll(b, {"-resources", "-impmake"}), import_file);
}

// The resources come between the exports and the imported references.
TEST(Resources, BeforeTheImportedReferences) {
    ne_builder b;
    b.program("APP").module_ref("KERNEL");
    // The relocation refers to ordinal 3 of the first referenced module, KERNEL, which the report
    // shows as GETVERSION. It gives the file an imported reference, so there is a section for the
    // resources to stand in front of.
    b.add_segment(code_segment(0x10).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 3)));
    windows_resources r;
    // Sixteen zero bytes are a complete string block with 16 empty strings, so the resource has a
    // line of its own but no strings and no warning under it.
    r.add({ne::RT_STRING, 1, bytes(0x10, 0)});
    r.add_to(b);
    EXPECT_EQ(peek(b.build(), {"-resources"}),
              (run_result{BANNER + program_title("test.exe") + DEFAULT_HEADER + dlls_called("   KERNEL\n") +
                              resources("   STRING       #1                         16 bytes  moveable\n") +
                              imported_references("   GETVERSION (KERNEL.3)\n"),
                          "", 0}));
}

// Names from the file keep control characters out of the report.
TEST(Resources, ControlCharactersInNamesAndStrings) {
    ne_builder b = version_dll();
    version_description described;
    described.languages = {{"040904E4", {{"Key\x1b[2J", "Value\ttab\x7f"}}}};
    windows_resources r;
    // The type and the name go through the same replacement as the strings. A raw newline in the
    // type would split the resource's line in two.
    r.add({"T\nX", "N\x1b", bytes(0x10, 0)});
    r.add({ne::RT_VERSION, 1, version_resource(described)});
    r.add_to(b);
    EXPECT_EQ(peek_dll(b),
              (run_result{VERDLL_HEAD +
                              resources("   T^JX         N^[                        16 bytes  moveable\n"
                                        "   VERSION      #1                        176 bytes  moveable\n") +
                              version_information("File version...........................1.0.0.0\n"
                                                  "Product version........................1.0.0.0\n" +
                                                  DLL_WORDS + "040904E4\n"
                                                  "Key^[[2J...............................Value^Itab^?\n"),
                          "", 0}));
}

// Keys that reach the value's column keep one dot; an empty value is empty.
TEST(Resources, LongKeysAndEmptyValues) {
    ne_builder b = version_dll();
    version_description described;
    // Values start at column 39. A key of 38 characters leaves room for one dot, while keys of 39
    // and 45 leave none and get one all the same, so key and value stay apart. "Comments" keeps
    // its full row of dots with nothing after it.
    described.languages = {{"040904E4",
                       {{std::string(38, 'K'), "a"}, {std::string(39, 'L'), "b"}, {std::string(45, 'M'), "c"},
                        {"Comments", ""}}}};
    windows_resources r;
    r.add({ne::RT_VERSION, 1, version_resource(described)});
    r.add_to(b);
    EXPECT_EQ(peek_dll(b),
              (run_result{VERDLL_HEAD + resources("   VERSION      #1                        320 bytes  moveable\n") +
                              version_information("File version...........................1.0.0.0\n"
                                                  "Product version........................1.0.0.0\n" +
                                                  DLL_WORDS + "040904E4\n" +
                                                  std::string(38, 'K') + ".a\n" + std::string(39, 'L') + ".b\n" +
                                                  std::string(45, 'M') + ".c\n" +
                                                  "Comments...............................\n"),
                          "", 0}));
}

// Each case damages one part of a table that holds an icon and a version
// resource; the report goes on to the imported references in every case.
TEST(Resources, DamagedTablesAndVersionResources) {
    // A case can do harm in three ways: to the finished table by `patch_table` or `cut_table`, to
    // the position or length stored for a resource, or to the version resource's own bytes.
    struct damage_case {
        std::string name;
        // For a traced example, patching offset 4 sets the icon type's count to 48. The version's
        // type record at 22 is then read as an icon: its type word 0x8010 becomes the offset and
        // its count 1 the length, one unit of 16 bytes. That offset is far outside the file, so a
        // warning follows.
        std::function<void(windows_resources&, resource& icon, resource& version)> damage;
        // What was read before the damage stays listed. A cut at 36 falls inside the version's
        // record, bytes 30 to 41, so the icon is still shown. A cut at 6 falls inside the first
        // type record, bytes 2 to 9, and leaves only the warning.
        std::string resource_lines;
        // A bad name offset in the version's type word also leaves this empty: the type is then
        // unknown, and the resource is no longer taken for a version resource although its bytes
        // are unchanged.
        std::string version_lines;  // empty: no version information block
    };
    // The icon is 32 zero bytes, so its own warning is part of the expected text wherever the icon
    // is listed.
    const std::string ICON_LINE = "   ICON         #1                         32 bytes  moveable\n"
                                  "      Warning: Not a bitmap header.\n";
    // The size comes from the table, in units of 16. The case that stores a length of 0x0FFF units
    // therefore shows 4095 * 16 = 65520 bytes instead.
    const std::string VERSION_LINE = "   VERSION      #1                        208 bytes  moveable\n";
    // These lines come from the fixed part at the start of the resource, so they are still printed
    // when the damage lies in the strings further on.
    const std::string FIXED_LINES = "File version...........................3.10.0.103\n"
                                    "Product version........................3.10.65535.0\n" +
                                    DLL_WORDS;
    // Table offsets: the shift word, the icon's type record (2) and record
    // (10), the version's type record (22) and record (30), the zero type
    // word (42).
    const std::vector<damage_case> cases = {
        {"shift of 16", [](windows_resources& t, resource&, resource&) { t.patch_table(0, {16, 0}); },
         "   Warning: Resource alignment shift 16 is too large; no resources listed.\n", ""},
        {"shift of 65535", [](windows_resources& t, resource&, resource&) { t.patch_table(0, {0xFF, 0xFF}); },
         "   Warning: Resource alignment shift 65535 is too large; no resources listed.\n", ""},
        {"table cut inside the version's record",
         [](windows_resources& t, resource&, resource&) { t.cut_table(36); },
         ICON_LINE + "   Warning: Resource table ends inside a record.\n", ""},
        {"table cut inside the first type record",
         [](windows_resources& t, resource&, resource&) { t.cut_table(6); },
         "   Warning: Resource table ends inside a record.\n", ""},
        {"count past the table",
         [](windows_resources& t, resource&, resource&) { t.patch_table(4, {0x30, 0x00}); },
         // The next records are read from the version's type record on.
         ICON_LINE + "   ICON                                    16 bytes\n" +
             "      Warning: Resource lies past the end of the file.\n" +
             "   Warning: Resource table ends inside a record.\n",
         ""},
        {"name offsets outside the table",
         [](windows_resources& t, resource&, resource&) { t.patch_table(16, {0xFF, 0x7F}).patch_table(22, {0x40, 0}); },
         "   ICON         (bad name offset 0x7FFF)       32 bytes  moveable\n"
         "      Warning: Not a bitmap header.\n"
         "   (bad name offset 0x0040) #1                        208 bytes  moveable\n",
         ""},
        {"version resource past the end of the file",
         [](windows_resources&, resource&, resource& v) { v.stored_offset = 0xF000; },
         ICON_LINE + VERSION_LINE, "Warning: Version resource lies past the end of the file.\n"},
        {"version resource longer than the file",
         [](windows_resources&, resource&, resource& v) { v.stored_length = 0x0FFF; },
         ICON_LINE + "   VERSION      #1                      65520 bytes  moveable\n",
         FIXED_LINES + "040904E4\nCompanyName............................Example Software\n"
                       "FileVersion............................3.10\n"
                       "Warning: Version resource cut short by the end of the file.\n"},
        {"version block lies about its children",
         [](windows_resources&, resource&, resource& v) {
             version_block_description tree = version_tree(short_version());
             // The path leads through the string block and the language 040904E4 to its first
             // string, CompanyName. A length of 256 exceeds the 208 bytes of the whole resource,
             // so the string cannot lie within its parent. The language key is read before that
             // and is still printed.
             tree.children[0].children[0].children[0].total_length = 0x100;
             // The tree has to be encoded again, as `v.data` still holds the bytes made from the
             // undamaged description.
             v.data = encode_version_block(tree);
         },
         ICON_LINE + VERSION_LINE,
         FIXED_LINES + "040904E4\nWarning: Version information damaged; the rest is not shown.\n"},
        {"version key without its NUL",
         [](windows_resources&, resource&, resource& v) {
             version_block_description tree = version_tree(short_version());
             // This is a reference, so the changes reach the tree. It is the second string,
             // FileVersion; CompanyName before it stays whole and is printed.
             version_block_description& s = tree.children[0].children[0].children[1];
             s.key_without_nul = true;
             // With the value gone, nothing in the block follows the key. Otherwise bytes of the
             // value could be taken for the rest of the key, or its zeros for the missing NUL.
             s.value.clear();
             v.data = encode_version_block(tree);
         },
         ICON_LINE + VERSION_LINE,
         FIXED_LINES + "040904E4\nCompanyName............................Example Software\n"
                       "Warning: Version information damaged; the rest is not shown.\n"},
        {"not a version resource",
         [](windows_resources&, resource&, resource& v) { v.data = bytes(0x100, 0x41); },
         ICON_LINE + "   VERSION      #1                        256 bytes  moveable\n",
         "Warning: Not a version resource.\n"},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its file from scratch, so no damage carries over to the next one.
        ne_builder b;
        b.program("APP").module_ref("KERNEL");
        // The import has no part in the damage. Its section at the end of the expected text shows
        // that the report went on past the resources.
        b.add_segment(code_segment(0x10).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 3)));
        windows_resources table;
        resource icon{ne::RT_ICON, 1, bytes(0x20, 0)};
        resource version{ne::RT_VERSION, 1, version_resource(short_version())};
        // The damage comes before `add`, so that changes to the two resources are in what the
        // table receives. The table is still empty at this point; its patches and cuts are kept
        // and take effect when it is written out.
        c.damage(table, icon, version);
        // The icon has to go first, because the table offsets used by the cases count on that
        // order.
        table.add(icon).add(version);
        table.add_to(b);
        // With no lines expected the whole section is left out, title included; an empty string
        // passed to `version_information` would still give the title.
        const std::string info = c.version_lines.empty() ? "" : version_information(c.version_lines);
        // The error stream is empty and the status is 0 in each case, since a damaged resource is
        // part of the report and not a failure of the run.
        EXPECT_EQ(peek(b.build(), {"-resources"}),
                  (run_result{BANNER + program_title("test.exe") + DEFAULT_HEADER + dlls_called("   KERNEL\n") +
                                  resources(c.resource_lines) + info +
                                  imported_references("   GETVERSION (KERNEL.3)\n"),
                              "", 0}));
    }
}

}  // namespace
}  // namespace nepeek_test
