// The "begin reloc" section: record lines of every kind and source type,
// addends, chains, the SEG write-back seen in the __GP table, and -NORELOC.
#include <gtest/gtest.h>

#include "io/visible_text.h"
#include "tests/nelist/listing_text.h"
#include "tests/nelist/run_nelist_helper.h"

namespace nelist_test {
namespace {

using namespace nebuild;

TEST(Relocations, EveryTargetKindAndSourceType) {
    ne_builder b;
    b.program("TEST").movable_entries({{1, 0x0010}, {1, 0x0020}}).resident_name("Entry1", 1);
    const std::uint16_t get_version = b.imported_name("GetVersion");
    // Module indices in the records count from 1 in the order of these calls: 1 is kernel and 2 is
    // user. The names are listed in capitals.
    b.module_ref("kernel").module_ref("user");
    // Every word is 0xFFFF, so each record's chain ends at its own location.
    segment code = code_segment(0x40, 0xFF);
    code.reloc(import_ordinal(NR_STYPE_FAR_POINTER, 0x00, 1, 5))
        .reloc(import_name(NR_STYPE_OFFSET, 0x04, 2, get_version))
        .reloc(internal_fixed(NR_STYPE_SEGMENT, 0x06, 200, 0x1234))
        .reloc(internal_movable(NR_STYPE_LOBYTE, 0x08, 1))
        .reloc(internal_movable(NR_STYPE_POINTER48, 0x0A, 2))
        .reloc(import_ordinal(NR_STYPE_OFFSET32, 0x10, 1, 7))
        .reloc(import_ordinal(1, 0x14, 2, 8))
        .reloc(import_ordinal(4, 0x16, 2, 9))
        .reloc(import_ordinal(0x85, 0x18, 2, 10))
        // An operating-system fixup writes nothing, and its chain is not
        // followed: its lines would repeat the target of the record above.
        .reloc(os_fixup(NR_STYPE_OFFSET, 0x1A, 1))
        .word(0x1A, 0x0030);
    b.add_segment(code);
    ne_image image = b.build_image();

    // Nine lines for ten records: the operating-system fixup has none.
    const std::string relocs = reloc_line(1, 0x00, "[m] KERNEL 5\tPTR") +
                               reloc_line(1, 0x04, "[i] USER GetVersion\tOFF") +
                               reloc_line(1, 0x06, "[s] 200 1234\tSEG") +
                               reloc_line(1, 0x08, "[n] Entry1 /* TEST 1 */\tBYT") +
                               reloc_line(1, 0x0A, "[m] TEST 2\tP48") +
                               reloc_line(1, 0x10, "[m] KERNEL 7\tO32") + reloc_line(1, 0x14, "[m] USER 8\t???") +
                               reloc_line(1, 0x16, "[m] USER 9\t???") + reloc_line(1, 0x18, "[m] USER 10\t???");
    EXPECT_EQ(list(image.file, {"-NOB"}),
              (run_result{header_lines() +
                              entry_section("TEST", "\t1\t0010\t1\t" + padded("Entry1") + "\n\t1\t0020\t2\n") +
                              segment_section(image) + modref_section("\tKERNEL\n\tUSER\n") + reloc_section(relocs),
                          "", 0}));
}

TEST(Relocations, AdditiveRecordsShowTheirAddendAndHaveNoChain) {
    struct additive_case {
        relocation record;  // at location 0x10 times the case's index
        bytes stored;       // the bytes at the location
        std::string line;   // after the location
    };
    // The source type sets how many bytes are read, in little-endian order: one for BYT, four for
    // PTR, so 78 56 34 12 gives 12345678, and for P48 a word before the colon and a doubleword
    // after it. An OFF addend of 0 is not shown. The SEG rows store 0x1234, which never appears:
    // by the time the addend is read the location holds module index 2, segment 0 (so no addend)
    // or ffff for a movable entry.
    const std::vector<additive_case> cases = {
        {import_ordinal(NR_STYPE_LOBYTE, 0, 1, 1), {0x7F, 0x00}, "[m] KERNEL 1\tBYT ADD+7f"},
        {import_ordinal(NR_STYPE_OFFSET, 0, 1, 2), {0x00, 0x00}, "[m] KERNEL 2\tOFF"},
        {import_ordinal(NR_STYPE_OFFSET, 0, 1, 3), {0x10, 0x00}, "[m] KERNEL 3\tOFF ADD+0010"},
        {import_ordinal(NR_STYPE_FAR_POINTER, 0, 1, 4), {0x78, 0x56, 0x34, 0x12}, "[m] KERNEL 4\tPTR ADD+12345678"},
        {import_ordinal(NR_STYPE_OFFSET32, 0, 1, 5), {0x01, 0x00, 0x00, 0x00}, "[m] KERNEL 5\tO32 ADD+00000001"},
        {import_ordinal(NR_STYPE_POINTER48, 0, 1, 6), {0xCD, 0xAB, 0x04, 0x03, 0x02, 0x01},
         "[m] KERNEL 6\tP48 ADD+abcd:01020304"},
        // A SEG location takes the module index or segment number first.
        {import_ordinal(NR_STYPE_SEGMENT, 0, 2, 7), {0x34, 0x12}, "[m] USER 7\tSEG ADD+0002"},
        {internal_fixed(NR_STYPE_SEGMENT, 0, 0, 0x0040), {0x34, 0x12}, "[s] 0 0040\tSEG"},
        {internal_movable(NR_STYPE_SEGMENT, 0, 3), {0x34, 0x12}, "[m] TEST 3\tSEG ADD+ffff"},
        {import_ordinal(1, 0, 1, 8), {0x10, 0x00}, "[m] KERNEL 8\t??? ADD????"},
    };
    ne_builder b;
    b.program("TEST").module_ref("kernel").module_ref("user");
    // Sixteen bytes a case leave room for the longest addend, six bytes, and keep the locations
    // apart. If an additive record's word were followed as a chain link, the 0x0010 stored for
    // KERNEL 3 at 0x20 would bring a second line at 0010.
    segment code = code_segment(0x10 * cases.size(), 0x00);
    std::string relocs;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto location = static_cast<std::uint16_t>(0x10 * i);
        relocation r = additive(cases[i].record);
        r.soff = location;
        code.reloc(r);
        std::copy(cases[i].stored.begin(), cases[i].stored.end(), code.data.begin() + location);
        relocs += reloc_line(1, location, cases[i].line);
    }
    b.add_segment(code);
    ne_image image = b.build_image();
    EXPECT_EQ(list(image.file, {"-NOB"}),
              (run_result{header_lines() + entry_section("TEST") + segment_section(image) +
                              modref_section("\tKERNEL\n\tUSER\n") + reloc_section(relocs),
                          "", 0}));
}

TEST(Relocations, ChainsRepeatTheirRecordLine) {
    ne_builder b;
    b.program("TEST");
    const std::uint16_t proc = b.imported_name("Proc");
    b.module_ref("kernel").module_ref("user");
    // The word at 0x00 ends the second record's chain: 0x08 links to 0x0000, whose 0xFFFF stops
    // it. The first record runs through 0x10, 0x20 and 0x30 and gives three lines.
    b.add_segment(code_segment(0x40)
                      .word(0x00, 0xFFFF)
                      .reloc(import_ordinal(NR_STYPE_FAR_POINTER, 0x10, 1, 5))
                      .word(0x10, 0x0020).word(0x20, 0x0030).word(0x30, 0xFFFF)
                      // A first link of 0 is a location like any other.
                      .reloc(import_name(NR_STYPE_OFFSET, 0x08, 1, proc))
                      .word(0x08, 0x0000));
    // The first chain lists 0x0C and 0x18 and stops at the 0 stored in 0x18. In the second, 0x22
    // receives module index 2; reading the link after that write would lead to 0x0002 and miss
    // 0x26.
    b.add_segment(code_segment(0x40)
                      // A later link of 0 ends the chain unlisted.
                      .reloc(internal_fixed(NR_STYPE_LOBYTE, 0x0C, 1, 0x0040))
                      .word(0x0C, 0x0018).word(0x18, 0x0000)
                      // Each link is taken before its location is rewritten.
                      .reloc(import_ordinal(NR_STYPE_SEGMENT, 0x22, 2, 9))
                      .word(0x22, 0x0026).word(0x26, 0xFFFF));
    segment counted_none = code_segment(0x10).reloc(import_ordinal(NR_STYPE_OFFSET, 0, 1, 1));
    // One record is stored but the count says 0, and the count decides: the third segment adds no
    // line.
    counted_none.relocation_count = 0;
    b.add_segment(counted_none);
    ne_image image = b.build_image();

    // Lines follow the order of the records and of their links, not of the locations, so 0x08 and
    // 0x00 come after 0x30.
    const std::string relocs =
        reloc_line(1, 0x10, "[m] KERNEL 5\tPTR") + reloc_line(1, 0x20, "[m] KERNEL 5\tPTR") +
        reloc_line(1, 0x30, "[m] KERNEL 5\tPTR") + reloc_line(1, 0x08, "[i] KERNEL Proc\tOFF") +
        reloc_line(1, 0x00, "[i] KERNEL Proc\tOFF") + reloc_line(2, 0x0C, "[s] 1 0040\tBYT") +
        reloc_line(2, 0x18, "[s] 1 0040\tBYT") + reloc_line(2, 0x22, "[m] USER 9\tSEG") +
        reloc_line(2, 0x26, "[m] USER 9\tSEG");
    EXPECT_EQ(list(image.file, {"-NOB"}),
              (run_result{header_lines() + entry_section("TEST") + segment_section(image) +
                              modref_section("\tKERNEL\n\tUSER\n") + reloc_section(relocs),
                          "", 0}));
}

TEST(Relocations, TargetsNamedAgainInOtherRecordsAndSegments) {
    // Far more targets than a listing keeps texts for, with names on both
    // sides of the longest text it keeps, each named by a record in every
    // segment, in a different order each time.
    struct target {
        relocation record;
        std::string text;  // between the location and the source type
    };
    ne_builder b;
    b.program("TEST")
        .movable_entries({{1, 0x0010}, {1, 0x0020}, {1, 0x0030}})
        .resident_name("Entry1", 1)
        .resident_name("Second\tEntry", 2);
    b.module_ref("kernel").module_ref("user").module_ref(std::string(45, 'm'));
    const std::string long_module(45, 'M');
    std::vector<target> targets;
    // Gives 600 targets, an imported name and an ordinal for each i; even i goes to KERNEL and odd
    // i to USER.
    for (unsigned i = 0; i < 300; ++i) {
        const std::string name = "Proc" + std::to_string(i);
        const auto module = static_cast<std::uint16_t>(1 + i % 2);
        targets.push_back({import_name(NR_STYPE_OFFSET, 0, module, b.imported_name(name)),
                           std::string("[i] ") + (module == 1 ? "KERNEL " : "USER ") + name});
        targets.push_back({import_ordinal(NR_STYPE_OFFSET, 0, module, static_cast<std::uint16_t>(i)),
                           std::string("[m] ") + (module == 1 ? "KERNEL " : "USER ") + std::to_string(i)});
    }
    // "[i] KERNEL " and 40, 41 and 42 characters; a control byte takes two.
    for (const std::string& name : {std::string(40, 'a'), std::string(41, 'b'), std::string(42, 'c'),
                                    std::string(39, 'd') + "\x01", std::string(40, 'e') + "\x01"}) {
        // With the 11 characters of "[i] KERNEL " the five texts are 51, 52, 53, 52 and 53 long,
        // since 39 characters and a control byte make 41.
        targets.push_back({import_name(NR_STYPE_OFFSET, 0, 1, b.imported_name(name)),
                           "[i] KERNEL " + io::visible(name)});
    }
    targets.push_back({import_ordinal(NR_STYPE_OFFSET, 0, 3, 7), "[m] " + long_module + " 7"});
    targets.push_back({import_name(NR_STYPE_OFFSET, 0, 3, b.imported_name("P")), "[i] " + long_module + " P"});
    // The own module by an internal reference, and no module by an import
    // from module 0xFFFF.
    targets.push_back({internal_movable(NR_STYPE_OFFSET, 0, 3), "[m] TEST 3"});
    // Only three entries exist, yet ordinal 300 is listed like entry 3, which has no name: both
    // fall back to module and number.
    targets.push_back({internal_movable(NR_STYPE_OFFSET, 0, 300), "[m] TEST 300"});
    // With no module name the text keeps both spaces around the empty place.
    targets.push_back({import_ordinal(NR_STYPE_OFFSET, 0, 0xFFFF, 3), "[m]  3"});
    targets.push_back({internal_movable(NR_STYPE_OFFSET, 0, 1), "[n] Entry1 /* TEST 1 */"});
    targets.push_back({internal_movable(NR_STYPE_OFFSET, 0, 2), "[n] Second^IEntry /* TEST 2 */"});
    targets.push_back({internal_fixed(NR_STYPE_OFFSET, 0, 2, 0x0040), "[s] 2 0040"});

    std::string relocs;
    for (unsigned number = 1; number <= 3; ++number) {
        // One word for each record, filled with 0xFFFF so that no chain runs on into another
        // record's location.
        segment code = code_segment(2 * targets.size(), 0xFF);
        for (std::size_t i = 0; i < targets.size(); ++i) {
            // Steps of 3, 5 and 7 through the 613 targets reach each one once, since 613 shares no
            // factor with them; in the first segment i = 205 gives 615 % 613 = 2. A count
            // divisible by the step would repeat some targets and leave out others.
            const target& t = targets[(i * (2 * number + 1)) % targets.size()];
            relocation r = t.record;
            r.soff = static_cast<std::uint16_t>(2 * i);
            code.reloc(r);
            relocs += reloc_line(number, r.soff, t.text + "\tOFF");
        }
        b.add_segment(code);
    }
    ne_image image = b.build_image();
    // 613 = 3 * 204 + 1. With 612 targets the step of 3 would come round after 204 of them.
    ASSERT_EQ(targets.size() % 3, 1u);  // so each segment's order is another
    EXPECT_EQ(list(image.file, {"-NOB"}),
              (run_result{header_lines() +
                              entry_section("TEST", "\t1\t0010\t1\t" + padded("Entry1") + "\n\t1\t0020\t2\t" +
                                                        padded("Second^IEntry") + "\n\t1\t0030\t3\n") +
                              segment_section(image) + modref_section("\tKERNEL\n\tUSER\n\t" + long_module + "\n") +
                              reloc_section(relocs),
                          "", 0}));
}

TEST(Relocations, GpTableShowsTheSegWriteBack) {
    ne_builder b;
    // The entry named __GP gives the place where the table begins, 1:0020.
    b.program("TEST").fixed_entries(1, {{0x20}}).resident_name("__GP", 1).module_ref("kernel");
    // The first record puts segment 5 at 0x22, follows the link 0x002C it found there and puts 5
    // at that location too, where 0xFFFF ends the chain. The additive record replaces 0x3333 at
    // 0x26 with 0xFFFF.
    b.add_segment(code_segment(0x40)
                      // The table: entries of four words, ended by a first word of 0.
                      .word(0x20, 0x0001).word(0x22, 0x002C).word(0x24, 0x2222).word(0x26, 0x3333)
                      .word(0x28, 0xFFFE).word(0x2A, 0x1111).word(0x2C, 0xFFFF).word(0x2E, 0x4444)
                      .word(0x30, 0x0000)
                      .reloc(internal_fixed(NR_STYPE_SEGMENT, 0x22, 5, 0x0100))
                      .reloc(additive(internal_movable(NR_STYPE_SEGMENT, 0x26, 7))));
    // A second segment with a record shows that the table's lines come after the records of its
    // own segment and before those of the next.
    b.add_segment(code_segment(0x10, 0xFF).reloc(import_ordinal(NR_STYPE_OFFSET, 0x02, 1, 3)));
    ne_image image = b.build_image();

    const std::string before_relocs = header_lines() +
                                      entry_section("TEST", "\t1\t0020\t1\t" + padded("__GP") + "\n") +
                                      segment_section(image) + modref_section("\tKERNEL\n");
    // Each [g] line holds the table entry's first word as a signed decimal, the fourth word, then
    // the second and the third: 0xFFFE reads -2. The 0005 and ffff are values the fixups wrote, so
    // the table is read after they are applied.
    const std::string relocs = reloc_line(1, 0x22, "[s] 5 0100\tSEG") + reloc_line(1, 0x2C, "[s] 5 0100\tSEG") +
                               reloc_line(1, 0x26, "[m] TEST 7\tSEG ADD+ffff") +
                               "\t1\tffff\t[g] 0005 2222\n"
                               "\t-2\t4444\t[g] 1111 0005\n" +
                               reloc_line(2, 0x02, "[m] KERNEL 3\tOFF");
    EXPECT_EQ(list(image.file, {"-NOB"}), (run_result{before_relocs + reloc_section(relocs), "", 0}));
    // The table's lines belong to the section and go with it.
    EXPECT_EQ(list(image.file, {"-NOB", "-NOR"}), (run_result{before_relocs, "", 0}));
}

TEST(Relocations, AtMost8191RecordsASegment) {
    for (unsigned count : {8191u, 8192u}) {
        SCOPED_TRACE(count);
        ne_builder b;
        b.program("TEST").module_ref("kernel");
        segment code = code_segment(2 * 8191, 0xFF);
        std::string relocs;
        for (unsigned i = 0; i < 8191; ++i) {
            const auto location = static_cast<std::uint16_t>(2 * i);
            code.reloc(import_ordinal(NR_STYPE_OFFSET, location, 1, static_cast<std::uint16_t>(i)));
            relocs += reloc_line(1, location, "[m] KERNEL " + std::to_string(i) + "\tOFF");
        }
        // Both files hold 8191 records and differ only in this count, so the limit is seen to act
        // on the count itself.
        code.relocation_count = static_cast<std::uint16_t>(count);
        b.add_segment(code);
        ne_image image = b.build_image();
        const std::string before_relocs =
            header_lines() + entry_section("TEST") + segment_section(image) + modref_section("\tKERNEL\n");
        // A count over the limit ends the run with status 1 when the start line is already out: no
        // record line and no closing empty line follow. The failure text goes to the first field,
        // with the listing.
        run_result expected =
            count <= 8191 ? run_result{before_relocs + reloc_section(relocs), "", 0}
                          : run_result{before_relocs + "begin reloc\n\t0\t0000\t[e] start\n"
                                                       "nelist fail: compressed relocation records?\n",
                                       "", 1};
        EXPECT_EQ(list(image.file, {"-NOB"}), expected);
    }
}

}  // namespace
}  // namespace nelist_test
