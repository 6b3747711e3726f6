// The "modname" line, the "begin entry" section, the name notes, and the
// -EXPORTS and -DESCRIPTION runs.
#include <gtest/gtest.h>

#include <functional>

#include "tests/nelist/listing_text.h"
#include "tests/nelist/run_nelist_helper.h"

namespace nelist_test {
namespace {

using namespace nebuild;

// The sections after "begin entry" of a file with one segment and nothing else.
std::string after_entries(const ne_image& image) {
    // Takes the built image because the segment lines show where the builder placed the data. The
    // module-reference and relocation sections are expected empty, so this fits only files that
    // import nothing and carry no relocation records.
    return segment_section(image) + modref_section() + reloc_section("");
}

// Ordinals are not stored with the entries; they follow from the position in the bundles. Two
// unused ones take 1 and 2, the fixed pair 3 and 4, the movable entry 5 and the last bundle 6, so
// reordering the builder calls renumbers the expected lines.
TEST(Entries, BundlesOfEveryKind) {
    ne_builder b;
    b.dll("MYDLL")
        .add_segment(code_segment(0x40))
        .unused_entries(2)
        .fixed_entries(1, {{0x0010}, {0x0020}})
        .movable_entries({{2, 0x0100}})
        .fixed_entries(0xFE, {{0x1234}})
        .resident_name("Init", 3)
        .nonresident_name("Work", 5)
        .nonresident_name("Skipped", 1)
        .nonresident_name("Unreached", 9);
    ne_image image = b.build_image();

    // Unused ordinals 1 and 2 get no line but still count, so the first line shows 3. Names for an
    // unused ordinal (1) or one past the last entry (9) vanish without a note. Segment numbers are
    // written in decimal, 0xFE as 254, and need not exist in the file: segment 2 is listed
    // although there is only one.
    const std::string entries = "\t1\t0010\t3\t" + padded("Init") + "\n" +
                                "\t1\t0020\t4\n"
                                "\t2\t0100\t5\t" + padded("Work") + "\n" +
                                "\t254\t1234\t6\n";
    EXPECT_EQ(list(image.file, {"-NOB"}, "test.dll"),
              (run_result{header_lines("library", 0, "0:0000", "test.dll") + entry_section("MYDLL", entries) +
                              after_entries(image),
                          "", 0}));
    // Only entries with a name are exported, so 4 and 6 drop out here while the listing shows them
    // by ordinal alone.
    EXPECT_EQ(list(image.file, {"-NOB", "-EXP"}, "test.dll"),
              (run_result{";\n; test.dll\nMYDLL . 3\tInit\nMYDLL . 5\tWork\n", "", 0}));
}

// For each ordinal the name read last wins, and the nonresident table is read before the resident
// one whatever the order of the builder calls. The notes therefore come in reading order, not in
// ordinal order.
TEST(Entries, NameConflictsAndDiscards) {
    ne_builder b;
    b.dll("M")
        .add_segment(code_segment(16))
        .fixed_entries(1, {{0}, {2}, {4}, {6}})
        .nonresident_name("First", 1)
        .nonresident_name("Second", 1)  // ordinal 1: replaced without a note
        .nonresident_name("Two", 2)
        .nonresident_name("Deux", 2)
        .nonresident_name("Far", 5000)
        .nonresident_name(std::string("\0z", 2), 6000)  // empty: no note
        .resident_name("Zwei", 2)
        .resident_name("Eins", 1)
        .resident_name(std::string("\0x", 2), 3)  // an empty name is still a name
        .resident_name(std::string("\0w", 2), 4)
        .resident_name("Vier", 4)  // replaces an empty name: no note
        .resident_name("Weit", 4096)
        .resident_name(std::string("\0y", 2), 4097);
    ne_image image = b.build_image();

    // A conflict note names the loser. For ordinal 2, Deux displaces Two, then Zwei from the
    // resident table displaces Deux, which gives two notes. Ordinal 1 is passed over silently only
    // within the nonresident table: Eins displacing Second is noted. Ordinals 4096 and 5000 are
    // too high to be kept, and the wording tells which table the name came from.
    const std::string notes =
        ";; conflict on 2 - Two\n"
        ";; discarding nres 5000 - Far\n"
        ";; conflict on 2 - Deux\n"
        ";; conflict on 1 - Second\n"
        ";; discarding resnam 4096 - Weit\n";
    const std::string entries = "\t1\t0000\t1\t" + padded("Eins") + "\n\t1\t0002\t2\t" + padded("Zwei") +
                                "\n\t1\t0004\t3\t" + padded("") + "\n\t1\t0006\t4\t" + padded("Vier") + "\n";
    EXPECT_EQ(list(image.file, {"-NOB"}),
              (run_result{header_lines("library") + notes + entry_section("M", entries) + after_entries(image),
                          "", 0}));
    // The same notes appear in an export run, after the file heading and before the first export
    // line. Ordinal 3 shows that an empty name still earns an export line, with nothing after the
    // tab.
    EXPECT_EQ(list(image.file, {"-NOB", "-EXP"}),
              (run_result{";\n; test.exe\n" + notes + "M . 1\tEins\nM . 2\tZwei\nM . 3\t\nM . 4\tVier\n", "", 0}));
}

// The description is the nonresident name with ordinal 0, so it must turn up as a description and
// not as an export.
TEST(Entries, DescriptionInEachMode) {
    // The two images differ in the description alone, so any other difference between the paired
    // outputs comes from how that one name is handled.
    auto file = [](bool with_description) {
        ne_builder b;
        b.dll("DESC").add_segment(code_segment(16)).fixed_entries(1, {{0x0008}}).nonresident_name("Run", 1);
        if (with_description) b.description("A test library");
        return b.build_image();
    };
    ne_image with = file(true), without = file(false);
    const std::string entries = entry_section("DESC", "\t1\t0008\t1\t" + padded("Run") + "\n");

    struct mode_case {
        std::string name;
        // A reference, not a copy: the images have to outlive the table of cases, as the two
        // locals above it do.
        const ne_image& image;
        std::vector<std::string> options;
        std::string out;
    };
    // Without a description an export run also drops the closing ";" line of the heading, and
    // -DESC writes nothing, not even the file name, yet still exits with 0.
    const std::vector<mode_case> cases = {
        {"listing", with, {"-NOB"},
         header_lines("library") + "description \"A test library\"\n" + entries + after_entries(with)},
        {"listing without", without, {"-NOB"}, header_lines("library") + entries + after_entries(without)},
        {"exports", with, {"-NOB", "-EXP"}, ";\n; test.exe\n; \"A test library\"\n;\nDESC . 1\tRun\n"},
        {"exports without", without, {"-NOB", "-EXP"}, ";\n; test.exe\nDESC . 1\tRun\n"},
        {"description", with, {"-DESC"}, "test.exe\nA test library\n\n"},
        {"description without", without, {"-DESC"}, ""},
    };
    for (const mode_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list(c.image.file, c.options), (run_result{c.out, "", 0}));
    }
}

TEST(Entries, ExportsOfAProgramOrOfAnUnnamedLibrary) {
    ne_builder program;
    program.program("PROG").add_segment(code_segment(16)).fixed_entries(1, {{0}}).nonresident_name("Main", 1);
    // A program is refused with status 1 before the heading is written. The banner goes to the
    // second stream, so it appears even when the output is empty.
    EXPECT_EQ(list(program.build(), {"-EXP"}), (run_result{"", BANNER, 1}));

    ne_builder library;
    library.dll("LIB").add_segment(code_segment(16)).fixed_entries(1, {{0}, {2}});
    // Entries without names are no error for a library: the heading stands alone and the status is
    // 0.
    EXPECT_EQ(list(library.build(), {"-EXP"}), (run_result{";\n; test.exe\n", BANNER, 0}));
}

// A name made of one repeated character is suspect from three characters on: "___" and "QQQQ" are
// caught, while "aa" is too short and "aab" is mixed.
TEST(Entries, RepeatedCharacterNamesWarnOnlyInExports) {
    ne_builder b;
    b.dll("MANG")
        .add_segment(code_segment(16))
        .fixed_entries(1, {{0}, {1}, {2}, {3}})
        .nonresident_name("___", 1)
        .nonresident_name("aa", 2)
        .nonresident_name("QQQQ", 3)
        .nonresident_name("aab", 4);
    ne_image image = b.build_image();
    // A suspect name is left out of the export lines and reported on the error stream instead; the
    // status stays 0.
    EXPECT_EQ(list(image.file, {"-NOB", "-EXP"}),
              (run_result{";\n; test.exe\nMANG . 2\taa\nMANG . 4\taab\n",
                          "Warning: mangled name? MANG.1: \"___\"\nWarning: mangled name? MANG.3: \"QQQQ\"\n", 0}));

    const std::string entries = "\t1\t0000\t1\t" + padded("___") + "\n\t1\t0001\t2\t" + padded("aa") +
                                "\n\t1\t0002\t3\t" + padded("QQQQ") + "\n\t1\t0003\t4\t" + padded("aab") + "\n";
    EXPECT_EQ(list(image.file, {"-NOB"}),
              (run_result{header_lines("library") + entry_section("MANG", entries) + after_entries(image), "", 0}));
}

// The accepted first bytes run from 0x20 to 0x7E, and the cases sit on both sides of each bound:
// 0x1F and 0x7F fail, space and "~" pass.
TEST(Entries, NonresidentNameMustBeginPrintable) {
    struct name_case {
        std::string name;
        bool accepted;
        // The caret form flips bit 0x40 of a control byte: 0x1F becomes 0x5F, "_", and 0x7F
        // becomes 0x3F, "?". Bytes from 0x80 up are written unchanged.
        std::string listed;  // control bytes in the caret form
    };
    // The test is made on the stored first byte, not on what is written.
    const std::vector<name_case> cases = {
        {"\x80name", false, "\x80name"}, {"\x1Fname", false, "^_name"}, {"\x7Fname", false, "^?name"},
        {"\xFF", false, "\xFF"},
        {std::string("\0name", 5), false, ""},  // empty once cut at the NUL
        {" name", true, " name"}, {"~name", true, "~name"},
    };
    for (const name_case& c : cases) {
        // Printed in escaped form, since several of these names hold control bytes or a NUL.
        SCOPED_TRACE(testing::PrintToString(c.name));
        ne_builder nonresident;
        nonresident.dll("N").add_segment(code_segment(16)).fixed_entries(1, {{0}}).nonresident_name(c.name, 1);
        ne_image image = nonresident.build_image();
        const std::string& listed = c.listed;
        // The failure comes while the names are read, after the header lines but before the
        // "modname" line, so a refused file shows the first and not the second.
        run_result expected =
            c.accepted ? run_result{header_lines("library") +
                                        entry_section("N", "\t1\t0000\t1\t" + padded(listed) + "\n") +
                                        after_entries(image),
                                    "", 0}
                       : run_result{header_lines("library") + "nelist fail: internal error: bad nres name!\n", "", 1};
        EXPECT_EQ(list(image.file, {"-NOB"}), expected);
        if (!c.accepted) {
            // An export run stops at the same point with the same status, but without the message:
            // only the heading remains.
            EXPECT_EQ(list(image.file, {"-NOB", "-EXP"}), (run_result{";\n; test.exe\n", "", 1}));
        }

        // The resident table takes any name.
        ne_builder resident;
        resident.dll("N").add_segment(code_segment(16)).fixed_entries(1, {{0}}).resident_name(c.name, 1);
        ne_image resident_image = resident.build_image();
        // The names refused above are listed here, and the one cut at its NUL shows as an empty,
        // padded column.
        EXPECT_EQ(list(resident_image.file, {"-NOB"}),
                  (run_result{header_lines("library") + entry_section("N", "\t1\t0000\t1\t" + padded(listed) + "\n") +
                                  after_entries(resident_image),
                              "", 0}));
    }

    // A description emptied by a NUL is an ordinal-0 name like any other.
    ne_builder empty_description;
    empty_description.dll("N").add_segment(code_segment(16)).description(std::string("\0abc", 4));
    EXPECT_EQ(list(empty_description.build(), {"-NOB"}),
              (run_result{header_lines("library") + "nelist fail: internal error: bad nres name!\n", "", 1}));
}

// The limit is on ordinals, not on usable entries: 4094 unused plus one fixed entry make 4095 and
// pass, while 4096 unused ones fail although none of them would be listed.
TEST(Entries, AtMost4095Ordinals) {
    ne_builder most;
    most.dll("BIG").add_segment(code_segment(16)).unused_entries(4094).fixed_entries(1, {{0x10}});
    ne_image image = most.build_image();
    EXPECT_EQ(list(image.file, {"-NOB"}),
              (run_result{header_lines("library") + entry_section("BIG", "\t1\t0010\t4095\n") + after_entries(image),
                          "", 0}));

    ne_builder too_many;
    too_many.dll("BIG").add_segment(code_segment(16)).unused_entries(4096);
    EXPECT_EQ(list(too_many.build(), {"-NOB"}),
              (run_result{header_lines("library") + "nelist fail: too many entry points\n", "", 1}));
    EXPECT_EQ(list(too_many.build(), {"-NOB", "-EXP"}), (run_result{";\n; test.exe\n", "", 1}));
}

// The module name is the resident name with ordinal 0. A missing one is written as "(null)", which
// keeps it apart from one that is present but empty.
TEST(Entries, ModuleNameFromTheResidentTable) {
    const std::string long_name = "AnEntryNameThatIsLongerThanThirtyColumns";
    struct module_case {
        std::string name;
        // Runs first on a fresh builder and has to make the file a library, since the export run
        // below refuses programs. The first case sets the flag by hand because dll() would also
        // store a module name.
        std::function<void(ne_builder&)> names;
        std::string module;
    };
    const std::vector<module_case> cases = {
        {"no module name",
         [](ne_builder& b) { b.patch_header([](ne::ne_header& h) { h.ne_flags |= ne::NE_FLAGS_LIBRARY; }); },
         "(null)"},
        {"the later one wins", [](ne_builder& b) { b.dll("FIRST").resident_name("SECOND", 0); }, "SECOND"},
        {"empty", [](ne_builder& b) { b.dll(std::string("\0", 1)); }, ""},
    };
    for (const module_case& c : cases) {
        SCOPED_TRACE(c.name);
        ne_builder b;
        c.names(b);
        b.add_segment(code_segment(16)).fixed_entries(1, {{0}}).resident_name(long_name, 1);
        ne_image image = b.build_image();
        // A name longer than the column is written whole.
        EXPECT_EQ(list(image.file, {"-NOB"}),
                  (run_result{header_lines("library") + entry_section(c.module, "\t1\t0000\t1\t" + long_name + "\n") +
                                  after_entries(image),
                              "", 0}));
        EXPECT_EQ(list(image.file, {"-NOB", "-EXP"}),
                  (run_result{";\n; test.exe\n" + c.module + " . 1\t" + long_name + "\n", "", 0}));
    }
}

}  // namespace
}  // namespace nelist_test
