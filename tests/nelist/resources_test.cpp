// -RESOURCES: the header lines and the "begin resource" section, on fonts,
// DLLs with version resources, OS/2 modules and damaged resource tables.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/builder/resource_builder.h"
#include "tests/nelist/listing_text.h"
#include "tests/nelist/run_nelist_helper.h"

namespace nelist_test {
namespace {

using namespace nebuild;

// Each line passed in ends with its own newline, so the last one here makes the blank line that
// closes the section. With no lines, only the heading and that blank line remain.
std::string resource_section(const std::string& lines) { return "begin resource\n" + lines + "\n"; }

// Offset and length are in bytes, the offset counted from the start of the file. Type and name are
// passed as they should appear, so the integer id 1 is given as "#1".
std::string resource_line(const std::string& type, const std::string& name, std::uint32_t offset,
                          std::uint32_t length, std::uint16_t flags) {
    return "\t" + type + "\t" + name + "\t" + hex(offset, 8) + "\t" + hex(length, 6) + "\t" + hex(flags, 4) + "\n";
}

TEST(Resources, FontWithoutSegmentsIsListed) {
    const ne_image font = font_file("SAMPLEFN", {{1, "Sample", 10, 13}, {2, "Sample", 12, 16}}).build_image();
    const auto& at = font.resource_offsets;
    const std::string header = "name sample.fon\nlibrary\ntarget WINDOWS 3.00\n80286 instructions\ndgroup 0\n"
                               "start_csip 0:0000\n";
    EXPECT_EQ(list(font.file, {"-RESOURCES"}, "sample.fon"),
              (run_result{header + resource_section(resource_line("FONTDIR", "FONTDIR", at[0], 0x100, 0x0c50) +
                                                    resource_line("FONT", "#1", at[1], 0xa0, 0x1c30) +
                                                    resource_line("FONT", "#2", at[2], 0xa0, 0x1c30)),
                          BANNER, 0}));
    // Without the option the file is refused, with the modes that read it.
    EXPECT_EQ(list(font.file, {}, "sample.fon"),
              (run_result{"nelist fail: No CODE/DATA; -RESOURCES lists its resources, -DESCRIPTION its "
                          "description\n",
                          BANNER, 4}));
}

TEST(Resources, DllWithAVersionResource) {
    ne_builder b;
    b.dll("VERDLL").add_segment(code_segment(0x20)).resident_name("WEP", 1);
    version_description described;
    described.languages = {{"040904E4", {{"CompanyName", "Example"}}}, {"040704E4", {{"CompanyName", "Beispiel"}}}};
    // A shift of 4 stores lengths in units of 16 bytes, so they are listed rounded up: the icon's
    // 0x2E8 bytes as 0x2F0 and the group's 0x14 as 0x20.
    windows_resources r(4);
    r.add({ne::RT_ICON, 1, bytes(0x2E8, 0), 0x1010});
    r.add({ne::RT_GROUP_ICON, "APPICON", bytes(0x14, 0), 0x1030});
    r.add({ne::RT_VERSION, 1, version_resource(described), 0x0030});
    r.add_to(b);
    const ne_image image = b.build_image();
    const auto& at = image.resource_offsets;
    // The version resource is added last and runs to the end of the file, so its stored length is
    // the distance from its offset to that end, padding included.
    const std::uint32_t version_length = image.file.size() - at[2];
    EXPECT_EQ(version_length % 16, 0u);
    EXPECT_EQ(list(image.file, {"-RES"}),
              (run_result{header_lines("library") +
                              resource_section(resource_line("ICON", "#1", at[0], 0x2f0, 0x1010) +
                                               resource_line("GROUP_ICON", "APPICON", at[1], 0x20, 0x1030) +
                                               resource_line("VERSION", "#1", at[2], version_length, 0x0030)),
                          BANNER, 0}));
}

// Types in the order of their first resource, named and integer types and
// ids, types without a name, and flags as stored. With a shift of 0 the
// resources lie at any byte.
TEST(Resources, NamedAndIntegerTypesAndIds) {
    ne_builder b;
    b.program("APP").add_segment(code_segment(0x10));
    // Units of one byte, so lengths such as 0x41 and 3 are listed exactly, without rounding.
    windows_resources r(0);
    r.add({ne::RT_DIALOG, "ABOUTBOX", bytes(0x41, 0), 0x1070});
    // The table marks an integer id by the high bit of its word, which leaves 15 bits for the
    // number: 0x7FFF is the largest and prints in decimal as #32767.
    r.add({"PALETTE", 0x7FFF, bytes(3, 0), 0xFFFF});
    // This joins the DIALOG type that is already there, so it is listed before the palette. Its
    // offset is still at[2], because resource_offsets follows the order of the add calls.
    r.add({ne::RT_DIALOG, 2, bytes(1, 0), 0x0000});
    // The empty name leaves an empty field between two tabs, unlike a name that cannot be read,
    // which is listed as (null).
    resource odd{300, "", bytes(2, 0), 0x0020};
    odd.gap_units = 1;
    r.add(odd);
    // No data and an id of 0 still give a line, with #0 and a length of 0.
    r.add({13, 0, bytes(0, 0), 0x0010});
    r.add_to(b);
    const ne_image image = b.build_image();
    const auto& at = image.resource_offsets;
    EXPECT_EQ(list(image.file, {"-resources"}),
              (run_result{header_lines() + resource_section(resource_line("DIALOG", "ABOUTBOX", at[0], 0x41, 0x1070) +
                                                            resource_line("DIALOG", "#2", at[2], 1, 0x0000) +
                                                            resource_line("PALETTE", "#32767", at[1], 3, 0xffff) +
                                                            resource_line("#300", "", at[3], 2, 0x0020) +
                                                            resource_line("#13", "#0", at[4], 0, 0x0010)),
                          BANNER, 0}));
}

TEST(Resources, Os2FormHeldBySegments) {
    ne_builder b;
    b.program("OS2APP").exetyp(ne::NE_EXETYP_OS2).add_segment(code_segment(0x10));
    os2_resources r;
    r.add(1, 1, bytes(0x123, 0));
    r.add(16, 7, bytes(0x20, 0), 0x0050);
    r.add_to(b);
    const ne_image image = b.build_image();
    // In this form a resource is a segment, so offset, length and flags come from the segment
    // table. Index 0 is the code segment; the two resources are at 1 and 2.
    const auto& at = image.segment_offsets;
    const std::string header = "name test.exe\nprogram\ntarget OS2\n80286 instructions\ndgroup 0\nstart_csip 0:0000\n";
    EXPECT_EQ(list(image.file, {"-RES"}),
              (run_result{header + resource_section(resource_line("#1", "#1", at[1], 0x123, 0x1010) +
                                                    resource_line("#16", "#7", at[2], 0x20, 0x0050)),
                          BANNER, 0}));

    // More resources than segments: the first one has none, and lists zeros.
    b.patch_header([](ne::ne_header& h) { h.ne_cseg = 1; });
    // Resources are matched to the last segments. With three segments and two resources, the first
    // takes segment 2 and the second segment 3. With ne_cseg at 1 the second takes segment 1, the
    // code segment of 0x10 bytes, and the first would need a segment 0, which does not exist.
    EXPECT_EQ(list(b.build(), {"-RES"}),
              (run_result{header + resource_section(resource_line("#1", "#1", 0, 0, 0) +
                                                    resource_line("#16", "#7", at[0], 0x10, 0x0000)),
                          BANNER, 0}));
}

TEST(Resources, EmptyAndAbsentTables) {
    ne_builder absent;
    absent.program("APP").add_segment(code_segment(0x10));
    EXPECT_EQ(list(absent.build(), {"-RES"}), (run_result{header_lines() + resource_section(""), BANNER, 0}));

    ne_builder empty;
    empty.program("APP").add_segment(code_segment(0x10));
    windows_resources{}.add_to(empty);
    EXPECT_EQ(list(empty.build(), {"-RES"}), (run_result{header_lines() + resource_section(""), BANNER, 0}));

    // No segments and no resources: still listed.
    ne_builder bare_font;
    bare_font.dll("NOTHING");
    EXPECT_EQ(list(bare_font.build(), {"-RES"}),
              (run_result{header_lines("library") + resource_section(""), BANNER, 0}));
}

// With -MAGIC, -EXPORTS or -DESCRIPTION, in any order, -RESOURCES changes
// neither the output nor the status; other refusals of the type check stand.
TEST(Resources, NoEffectInTheOtherModes) {
    ne_builder dll;
    dll.dll("VERDLL").description("A library").add_segment(code_segment(0x20)).resident_name("WEP", 1);
    windows_resources r;
    r.add({ne::RT_VERSION, 1, version_resource({})});
    r.add_to(dll);
    const bytes font = font_file("SAMPLEFN", {{1, "Sample", 10, 13}}).build();
    ne_builder le;
    // Stored low byte first, 0x454C is the characters "LE", so the file is no longer taken for an
    // NE module.
    le.program("T").add_segment(code_segment(4)).patch_header([](ne::ne_header& h) { h.ne_magic = 0x454C; });

    // Comparing with a run of the mode alone checks output, error text and status at once, and
    // works for runs that are refused too.
    for (const bytes& file : {dll.build(), font, le.build()}) {
        for (const char* mode : {"-MAGIC", "-EXPORTS", "-DESCRIPTION"}) {
            SCOPED_TRACE(mode);
            const run_result alone = list(file, {mode});
            EXPECT_EQ(list(file, {"-RESOURCES", mode}), alone);
            EXPECT_EQ(list(file, {mode, "-RES"}), alone);
        }
    }
    EXPECT_EQ(list(le.build(), {"-RES"}),
              (run_result{"nelist fail: LE -- a linear executable (Windows VxD); nelist lists segmented (NE) "
                          "files only\n",
                          BANNER, 2}));
}

// The letters RES are enough, in either case and after - or /, and a further letter as in -RESX
// does no harm. Two letters are too few: -RE gives the same result as -?.
TEST(Resources, OptionSpellings) {
    ne_builder b;
    b.program("APP").add_segment(code_segment(0x10));
    const run_result listed{header_lines() + resource_section(""), BANNER, 0};
    for (const char* spelling : {"-RES", "-res", "/Resources", "-RESX"}) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(list(b.build(), {spelling}), listed);
    }
    const run_result usage = list(b.build(), {"-?"});
    EXPECT_EQ(list(b.build(), {"-RE"}), usage);
}

// Each case damages one part of a table that holds an icon and a named
// bitmap. The table: the shift word, the icon's type record (2) and record
// (10), the bitmap's type record (22) and record (30), the zero type word
// (42), the name "LOGO" (44), the zero length byte (49).
TEST(Resources, DamagedTables) {
    // The expected lines are a function of the image because the resource offsets are known only
    // after the build. The err text follows the banner. The status is 0 in each case: damage is
    // reported without failing the run.
    struct damage_case {
        std::string name;
        std::function<void(windows_resources&)> damage;
        std::function<std::string(const ne_image&)> lines;
        std::string err;
    };
    auto icon = [](const ne_image& image) { return resource_line("ICON", "#1", image.resource_offsets[0], 0x20, 0x0030); };
    auto logo = [](const ne_image& image) {
        return resource_line("BITMAP", "LOGO", image.resource_offsets[1], 0x10, 0x0030);
    };
    // Words are stored low byte first, so {16, 0} is a shift of 16, which lists nothing. A cut
    // table keeps the records before the cut: at 40 the bitmap's record, from 30 to 42, is
    // incomplete and only the icon is listed. An offset and length of 0xFFFF are shifted by 4 and
    // listed as 0xFFFF0.
    const std::vector<damage_case> cases = {
        {"shift of 16", [](windows_resources& t) { t.patch_table(0, {16, 0}); },
         [](const ne_image&) { return std::string(); },
         "nelist: resource alignment shift 16 is too large; no resources listed\n"},
        {"shift of 65535", [](windows_resources& t) { t.patch_table(0, {0xFF, 0xFF}); },
         [](const ne_image&) { return std::string(); },
         "nelist: resource alignment shift 65535 is too large; no resources listed\n"},
        {"table cut inside a record", [](windows_resources& t) { t.cut_table(40); },
         [&](const ne_image& image) { return icon(image); }, "nelist: the resource table ends inside a record\n"},
        {"no zero type word", [](windows_resources& t) { t.cut_table(42); },
         [&](const ne_image& image) {
             // Both records are whole and are listed, but the cut at 42 also removes the name at
             // 44. The message comes from the missing zero type word.
             return icon(image) + resource_line("BITMAP", "(null)", image.resource_offsets[1], 0x10, 0x0030);
         },
         "nelist: the resource table ends inside a record\n"},
        {"name cut by the table's end", [](windows_resources& t) { t.cut_table(47); },
         [&](const ne_image& image) {
             // The length byte promises four letters, of which the cut at 47 leaves those at 45
             // and 46. The records are intact, so there is no message.
             return icon(image) + resource_line("BITMAP", "LO", image.resource_offsets[1], 0x10, 0x0030);
         },
         ""},
        {"name offset outside the table", [](windows_resources& t) { t.patch_table(36, {0x00, 0x70}); },
         [&](const ne_image& image) {
             // Offset 36 is the id word, 6 bytes into the bitmap's record. The high bit of 0x7000
             // is clear, so it is read as a name's offset.
             return icon(image) + resource_line("BITMAP", "(null)", image.resource_offsets[1], 0x10, 0x0030);
         },
         ""},
        {"resource past the end of the file, as stated",
         [](windows_resources& t) { t.patch_table(10, {0xFF, 0xFF, 0xFF, 0xFF}); },
         [&](const ne_image& image) { return resource_line("ICON", "#1", 0xFFFF0, 0xFFFF0, 0x0030) + logo(image); },
         ""},
        {"control characters in a name", [](windows_resources& t) { t.patch_table(45, {'\t', '\n', 0x1B}); },
         [&](const ne_image& image) {
             // The patch replaces L, O and G. A control character becomes ^ and the character 0x40
             // above it: tab is 9 and gives ^I, 0x1B gives ^[.
             return icon(image) + resource_line("BITMAP", "^I^J^[O", image.resource_offsets[1], 0x10, 0x0030);
         },
         ""},
        {"a NUL in a name", [](windows_resources& t) { t.patch_table(46, {0}); },
         [&](const ne_image& image) {
             // The zero replaces the first O and ends the name there, although the length byte
             // still says 4.
             return icon(image) + resource_line("BITMAP", "L", image.resource_offsets[1], 0x10, 0x0030);
         },
         ""},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.name);
        ne_builder b;
        b.program("APP").add_segment(code_segment(0x10));
        windows_resources table;
        table.add({ne::RT_ICON, 1, bytes(0x20, 0)}).add({ne::RT_BITMAP, "LOGO", bytes(0x10, 0)});
        // Damage comes after both resources are added, so that the patch offsets hold, and before
        // the table joins the builder, so that it reaches the image.
        c.damage(table);
        table.add_to(b);
        const ne_image image = b.build_image();
        EXPECT_EQ(list(image.file, {"-RES"}),
                  (run_result{header_lines() + resource_section(c.lines(image)), BANNER + c.err, 0}));
    }
}

// The file ends inside the table: only the bytes it holds are read.
TEST(Resources, TableCutByTheEndOfTheFile) {
    ne_builder b;
    b.program("APP").add_segment(code_segment(0x10));
    windows_resources table;
    table.add({ne::RT_ICON, 1, bytes(0x20, 0)}).add({ne::RT_BITMAP, 2, bytes(0x10, 0)});
    table.add_to(b);
    ne_image image = b.build_image();
    // The 30 bytes hold the shift word (2), the icon's type record (8) and record (12), and the
    // bitmap's type record (8). The bitmap's own record is gone, so only the icon is listed.
    image.file.resize(image.resource_table_offset + 30);
    EXPECT_EQ(list(image.file, {"-RES"}),
              (run_result{header_lines() + resource_section(resource_line("ICON", "#1", image.resource_offsets[0],
                                                                          0x20, 0x0030)),
                          BANNER + cut_note(image.file.size(), "resource table") +
                              "nelist: the resource table ends inside a record\n",
                          0}));
}

// A bare NE header (-ASSUME) is listed from offset 0 like any other.
TEST(Resources, WithAssume) {
    ne_builder b;
    b.bare().program("APP");
    windows_resources table;
    table.add({ne::RT_RCDATA, "DATA", bytes(0x10, 0)});
    table.add_to(b);
    const ne_image image = b.build_image();
    EXPECT_EQ(list(image.file, {"-ASSUME", "-RES"}),
              (run_result{header_lines() + resource_section(resource_line("RCDATA", "DATA", image.resource_offsets[0],
                                                                          0x10, 0x0030)),
                          BANNER, 0}));
}

}  // namespace
}  // namespace nelist_test
