// Files whose tables point outside themselves or end too soon: the listing
// keeps its line shape and reads nothing outside the block a value belongs to.
#include <gtest/gtest.h>

#include "tests/nelist/listing_text.h"
#include "tests/nelist/run_nelist_helper.h"

namespace nelist_test {
namespace {

using namespace nebuild;

// The whole listing of a program named TEST without entries.
run_result program_listing(const ne_image& image, const std::string& modrefs, const std::string& relocs) {
    // The sections are joined in listing order, and the empty error text and status 0 are part of
    // the comparison. A test that uses this helper thus also checks that the damage causes no note
    // and no failure, unless it sets err itself afterwards.
    return {header_lines() + entry_section("TEST") + segment_section(image) + modref_section(modrefs) +
                reloc_section(relocs),
            "", 0};
}

// With one module in the table, only index 1 is valid. The records use 0, 2, 0xFFFF and 3, and
// each must still give its line, with the module name left empty and the ordinal or imported name
// kept.
TEST(DamagedFiles, ModuleIndexOutsideTheModuleTable) {
    ne_builder b;
    b.program("TEST").module_ref("kernel");
    const std::uint16_t proc = b.imported_name("Proc");
    // The 0xFF fill makes the word at each location 0xFFFF, which ends a chain, so each record
    // gives exactly one line. With another fill the words would be followed as links and add
    // lines.
    b.add_segment(code_segment(0x10, 0xFF)
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0x00, 0, 5))
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0x02, 2, 6))
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0x04, 0xFFFF, 7))  // not the own module
                      .reloc(import_name(NR_STYPE_OFFSET, 0x06, 3, proc)));
    ne_image image = b.build_image();
    EXPECT_EQ(list(image.file, {"-NOB"}),
              program_listing(image, "\tKERNEL\n",
                              reloc_line(1, 0x00, "[m]  5\tOFF") + reloc_line(1, 0x02, "[m]  6\tOFF") +
                                  reloc_line(1, 0x04, "[m]  7\tOFF") + reloc_line(1, 0x06, "[i]  Proc\tOFF")));
}

// The imported names are read as a block of 8092 bytes. A name that starts inside it is cut at its
// end, and an offset at or past the end gives an empty name. Neither may shift the columns of the
// listing.
TEST(DamagedFiles, NameOffsetsOutsideTheImportedNamesBlock) {
    ne_builder b;
    b.program("TEST").module_ref("kernel");
    // Fill the imported names up to offset 8090.
    for (int fill = 0; fill < 32; ++fill) b.imported_name(std::string(250, static_cast<char>('A' + fill)));
    // The sum behind 8090: "kernel" starts at offset 1 and takes 7 bytes, the 32 fill names take
    // 251 each with their length byte, and this one takes 50, so 1 + 7 + 8032 + 50 = 8090.
    b.imported_name(std::string(49, 'z'));
    const std::uint16_t last = b.imported_name("ABCDEFGHIJ");
    // The offsets below are chosen around this value. If the builder lays the names out
    // differently, the test must stop here, since the later cases would no longer sit on the edge
    // of the block.
    ASSERT_EQ(last, 8090);
    // These become modules 2 to 5. At 8090 the length byte 10 is followed by one byte of the
    // block, so the name is "A". At 8091 that same 'A' is taken as a length, and its text would
    // start at 8092, outside, so the name is empty.
    b.module_ref_offset(last)  // runs past the block: cut at its end
        .module_ref_offset(8091)
        .module_ref_offset(8092)
        .module_ref_offset(0xFFFF);
    // The first record has a valid module but a name offset outside the block, so only the name is
    // empty. The last has module 4, whose own name is empty, but a valid name offset, so only the
    // module is.
    b.add_segment(code_segment(0x10, 0xFF)
                      .reloc(import_name(NR_STYPE_OFFSET, 0x00, 1, 9000))
                      .reloc(import_name(NR_STYPE_OFFSET, 0x02, 2, last))
                      .reloc(import_name(NR_STYPE_OFFSET, 0x04, 4, 1)));  // kernel's name, upper-cased by now
    ne_image image = b.build_image();
    EXPECT_EQ(list(image.file, {"-NOB"}),
              program_listing(image, "\tKERNEL\n\tA\n\t\n\t\n\t\n",
                              reloc_line(1, 0x00, "[i] KERNEL \tOFF") + reloc_line(1, 0x02, "[i] A A\tOFF") +
                                  reloc_line(1, 0x04, "[i]  KERNEL\tOFF")));
}

TEST(DamagedFiles, AutomaticDataSegmentBeyondTheSegmentTable) {
    // The table has two segments and the header names a third. The number is still printed in the
    // header lines, but no segment is looked up for it, so the listing says that there is no NULL
    // segment.
    ne_builder beyond;
    beyond.program("TEST").autodata(3).add_segment(data_segment(16)).add_segment(data_segment(16));
    ne_image image = beyond.build_image();
    EXPECT_EQ(list(image.file, {"-NOB"}),
              (run_result{header_lines("program", 3) + entry_section("TEST") + segment_section(image, "DATA") +
                              "No NULL segment\n\n" + modref_section() + reloc_section(""),
                          "", 0}));

    // The same without any segment: the expected text goes from the entry section straight to the
    // NULL segment line, with no segment section between them.
    ne_builder no_table;
    no_table.program("TEST").autodata(1).bare();
    EXPECT_EQ(list(no_table.build(), {"-NOB", "-ASS"}),
              (run_result{header_lines("program", 1) + entry_section("TEST") + "No NULL segment\n\n" +
                              modref_section() + reloc_section(""),
                          "", 0}));
}

TEST(DamagedFiles, LocationsBeyondTheSegmentImage) {
    ne_builder b;
    b.program("TEST").module_ref("kernel");
    // The image covers 0x00 to 0x0F. A location outside it is still listed, but no link is read
    // from there, so the chain ends after that line. From 0x00 the link leads to 0x30, which gives
    // a second line for ordinal 3 and nothing more.
    b.add_segment(code_segment(0x10, 0xFF)
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0x20, 1, 1))  // outside: no chain
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0x0F, 1, 2))  // the word's high byte is outside
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0x00, 1, 3))
                      .word(0x00, 0x0030)  // a link out of the image: listed, and the chain ends
                      .reloc(additive(import_ordinal(NR_STYPE_FAR_POINTER, 0x0E, 1, 4)))
                      .reloc(additive(import_ordinal(NR_STYPE_POINTER48, 0x0C, 1, 5)))
                      .reloc(additive(import_ordinal(NR_STYPE_SEGMENT, 0x0F, 1, 6)))  // half the write lands
                      .reloc(additive(import_ordinal(NR_STYPE_LOBYTE, 0x40, 1, 7)))
                      .reloc(import_ordinal(NR_STYPE_SEGMENT, 0x30, 1, 8)));
    ne_image image = b.build_image();
    // Bytes past the image count as zero in an additive value: the far pointer at 0x0E has two
    // bytes of 0xFF inside and two outside, hence 0000ffff. The value at 0x0F is 0001 and not the
    // 00ff of the fill, because earlier records have changed the overlapping bytes by then. The
    // order of the additive records therefore matters.
    EXPECT_EQ(list(image.file, {"-NOB"}),
              program_listing(image, "\tKERNEL\n",
                              reloc_line(1, 0x20, "[m] KERNEL 1\tOFF") + reloc_line(1, 0x0F, "[m] KERNEL 2\tOFF") +
                                  reloc_line(1, 0x00, "[m] KERNEL 3\tOFF") + reloc_line(1, 0x30, "[m] KERNEL 3\tOFF") +
                                  reloc_line(1, 0x0E, "[m] KERNEL 4\tPTR ADD+0000ffff") +
                                  reloc_line(1, 0x0C, "[m] KERNEL 5\tP48 ADD+ffff:0000ffff") +
                                  reloc_line(1, 0x0F, "[m] KERNEL 6\tSEG ADD+0001") +
                                  reloc_line(1, 0x40, "[m] KERNEL 7\tBYT ADD+00") +
                                  reloc_line(1, 0x30, "[m] KERNEL 8\tSEG")));
}

// A chain stops at a location that has already been visited, whether by the same record or by an
// earlier one. Without that rule the loops here would never end.
TEST(DamagedFiles, ChainsThatLoopOrMeetEndThere) {
    ne_builder b;
    b.program("TEST").module_ref("kernel");
    b.add_segment(code_segment(0x60)
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0x10, 1, 1))
                      .word(0x10, 0x0020).word(0x20, 0x0010)  // back to the record's own location
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0x30, 1, 2))
                      .word(0x30, 0x0030)  // to itself
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0x40, 1, 3))
                      .word(0x40, 0x0050).word(0x50, 0x0020)  // into the first chain
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0x44, 1, 4))
                      .word(0x44, 0x0048).word(0x48, 0x004C).word(0x4C, 0x0048));  // a loop further on
    ne_image image = b.build_image();
    // Record 1 lists 0x10 and 0x20 and stops on returning to 0x10. Record 3 lists 0x40 and 0x50
    // and stops at 0x20, which stays under record 1. Record 4 lists 0x44, 0x48 and 0x4C and stops
    // at the second 0x48, so it need not come back to its own start to end.
    EXPECT_EQ(list(image.file, {"-NOB"}),
              program_listing(image, "\tKERNEL\n",
                              reloc_line(1, 0x10, "[m] KERNEL 1\tOFF") + reloc_line(1, 0x20, "[m] KERNEL 1\tOFF") +
                                  reloc_line(1, 0x30, "[m] KERNEL 2\tOFF") + reloc_line(1, 0x40, "[m] KERNEL 3\tOFF") +
                                  reloc_line(1, 0x50, "[m] KERNEL 3\tOFF") + reloc_line(1, 0x44, "[m] KERNEL 4\tOFF") +
                                  reloc_line(1, 0x48, "[m] KERNEL 4\tOFF") + reloc_line(1, 0x4C, "[m] KERNEL 4\tOFF")));
}

TEST(DamagedFiles, RecordsSharingOneChainOverAWholeSegmentWalkItOnce) {
    // One chain through every even location of a 64 KB segment, and the
    // largest number of records all starting it: each location is listed once.
    constexpr std::uint32_t LENGTH = 0xFFFE;
    ne_builder b;
    b.program("TEST").module_ref("kernel");
    segment code = code_segment(LENGTH);
    // The last link is written at 0xFFFA and points to 0xFFFC, the last location, which then gets
    // the end mark. The chain thus has 32767 locations.
    for (std::uint32_t at = 0; at + 2 < LENGTH; at += 2) code.word(static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(at + 2));
    code.word(LENGTH - 2, 0xFFFF);
    std::string relocs;
    for (unsigned i = 0; i < 8191; ++i) {
        code.reloc(import_ordinal(NR_STYPE_OFFSET, 0, 1, 1));
        relocs += reloc_line(1, 0, "[m] KERNEL 1\tOFF");
        // Only the first record walks the chain. Each later one lists its own start, even though
        // that has been visited, and goes no further. That makes 32767 + 8190 lines, where walking
        // the chain anew for each record would take over 268 million steps.
        for (std::uint32_t at = 2; i == 0 && at < LENGTH; at += 2) {
            relocs += reloc_line(1, static_cast<std::uint16_t>(at), "[m] KERNEL 1\tOFF");
        }
    }
    b.add_segment(code);
    ne_image image = b.build_image();
    EXPECT_EQ(list(image.file, {"-NOB"}), program_listing(image, "\tKERNEL\n", relocs));
}

// The table is found through the export named __GP: ordinal 1 has that name, and its entry gives
// the segment and offset where the table starts. Only entries that lie whole inside the segment
// are listed.
TEST(DamagedFiles, GpTableRunningOffItsSegment) {
    struct gp_case {
        std::uint16_t offset;
        std::string lines;
    };
    // An entry is four words. From 0x10 the words 1, 1, 2, 3 give segment 1, 0003 and the pair
    // 0001 0002, and the words 2, 5, 6, 7 give the second line. The next entry would start at
    // 0x20, the segment's end. From 0x1C only four of the eight bytes are inside, so nothing is
    // listed.
    const std::vector<gp_case> cases = {
        {0x10, "\t1\t0003\t[g] 0001 0002\n\t2\t0007\t[g] 0005 0006\n"},  // no closing entry
        {0x1C, ""},                                                      // the entry is cut by the end
        {0x100, ""},                                                     // outside the segment
    };
    for (const gp_case& c : cases) {
        SCOPED_TRACE(c.offset);
        ne_builder b;
        b.program("TEST").fixed_entries(1, {{c.offset}}).resident_name("__GP", 1).module_ref("kernel");
        b.add_segment(code_segment(0x20, 0xFF)
                          .word(0x10, 1).word(0x12, 1).word(0x14, 2).word(0x16, 3)
                          .word(0x18, 2).word(0x1A, 5).word(0x1C, 6).word(0x1E, 7)
                          .reloc(import_ordinal(NR_STYPE_OFFSET, 0x00, 1, 1)));
        ne_image image = b.build_image();
        // The entry's offset is printed as stored, even when it is 0x100 and outside the segment.
        // The lines of the table come after those of the relocation records, within the same
        // section.
        EXPECT_EQ(list(image.file, {"-NOB"}),
                  (run_result{header_lines() +
                                  entry_section("TEST", "\t1\t" + hex(c.offset, 4) + "\t1\t" + padded("__GP") + "\n") +
                                  segment_section(image) + modref_section("\tKERNEL\n") +
                                  reloc_section(reloc_line(1, 0x00, "[m] KERNEL 1\tOFF") + c.lines),
                              "", 0}));
    }
}

// Ordinal 4095 is the highest that can carry a name, so the reference to it shows "Last". Ordinal
// 5000 is past that range and falls back to the module name and number. Neither has an entry, so
// the entry section stays empty.
TEST(DamagedFiles, MovableOrdinalBeyondTheEntrySlots) {
    ne_builder b;
    b.program("TEST").resident_name("Last", 4095);
    b.add_segment(code_segment(0x10, 0xFF)
                      .reloc(internal_movable(NR_STYPE_OFFSET, 0x00, 4095))
                      .reloc(internal_movable(NR_STYPE_OFFSET, 0x02, 5000)));
    ne_image image = b.build_image();
    EXPECT_EQ(list(image.file, {"-NOB"}),
              program_listing(image, "",
                              reloc_line(1, 0x00, "[n] Last /* TEST 4095 */\tOFF") +
                                  reloc_line(1, 0x02, "[m] TEST 5000\tOFF")));
}

// Both bundles start within the range and end past it: 4000 unused ordinals plus 100 entries reach
// 4100, and 4094 plus 2 reach 4096. The run fails with status 1 after the header lines, and the
// message goes to standard output, not standard error.
TEST(DamagedFiles, BundleCrossingOrdinal4095) {
    std::vector<fixed_entry> hundred(100);
    ne_builder fixed;
    fixed.dll("BIG").add_segment(code_segment(16)).unused_entries(4000).fixed_entries(1, hundred);
    ne_builder movable;
    movable.dll("BIG").add_segment(code_segment(16)).unused_entries(4094).movable_entries({{1, 0}, {1, 2}});
    for (ne_builder* b : {&fixed, &movable}) {
        EXPECT_EQ(list(b->build(), {"-NOB"}),
                  (run_result{header_lines("library") + "nelist fail: too many entry points\n", "", 1}));
    }
}

TEST(DamagedFiles, EntryTableEndingBeforeItsTerminator) {
    struct table_case {
        std::string name;
        bytes table;
        std::string entries;
    };
    // A bundle is a count, a segment byte and its entries: 3 bytes each for a fixed segment, 6
    // each for 0xFF, the movable kind. In the first case the count promises two, but the second
    // entry has only its flags and one offset byte, so it is dropped whole rather than filled up
    // with zeros.
    const std::vector<table_case> cases = {
        {"second entry cut", {2, 1, 1, 0x10, 0x00, 1, 0x20}, "\t1\t0010\t1\n"},
        {"no terminator", {1, 1, 1, 0x10, 0x00}, "\t1\t0010\t1\n"},
        {"movable entry cut", {2, 0xFF, 1, 0xCD, 0x3F, 1, 0x10, 0x00, 1, 0xCD}, "\t1\t0010\t1\n"},
        {"unused bundle last", {3, 0}, ""},
        {"count byte only", {5}, ""},
    };
    for (const table_case& c : cases) {
        SCOPED_TRACE(c.name);
        ne_builder b;
        b.dll("CUT").add_segment(code_segment(16)).entry_table_bytes(c.table);
        ne_image image = b.build_image();
        EXPECT_EQ(list(image.file, {"-NOB"}),
                  (run_result{header_lines("library") + entry_section("CUT", c.entries) + segment_section(image) +
                                  modref_section() + reloc_section(""),
                              "", 0}));
    }

    // A table size that stops short of the bundles the file holds.
    ne_builder b;
    b.dll("CUT").add_segment(code_segment(16)).fixed_entries(1, {{0x10}, {0x20}, {0x30}});
    // This is the 2 bytes of bundle head and two entries of 3 bytes. The entry at 0x30 is in the
    // file but outside the stated size, so it must not be listed.
    b.patch_header([](ne::ne_header& h) { h.ne_cbenttab = 2 + 2 * 3; });
    ne_image image = b.build_image();
    EXPECT_EQ(list(image.file, {"-NOB"}),
              (run_result{header_lines("library") + entry_section("CUT", "\t1\t0010\t1\n\t1\t0020\t2\n") +
                              segment_section(image) + modref_section() + reloc_section(""),
                          "", 0}));
}

TEST(DamagedFiles, RecordsCutByTheEndOfTheFile) {
    // The bytes the file does not hold read as zeros: the second record
    // loses its target, the third is all zeros (a BYT reference to offset 0
    // of segment 0 at location 0000), and its chain is walked as any other.
    ne_builder b;
    b.program("TEST").module_ref("kernel");
    b.add_segment(code_segment(0x10, 0xFF)
                      .word(0x00, 0x000C)
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0x04, 1, 5))
                      .reloc(import_ordinal(NR_STYPE_FAR_POINTER, 0x08, 1, 6))
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0x0A, 1, 7)));
    ne_image image = b.build_image();
    // This removes the third record and the last four bytes of the second, which keeps its type
    // and location 0x08 but has zeros for module and ordinal. The zeroed third record starts at
    // 0x0000, where the word 0x000C leads to a second line, and the fill there ends the chain.
    image.file.resize(image.file.size() - ne::relocation_record::SIZE - 4);
    run_result expected =
        program_listing(image, "\tKERNEL\n",
                        reloc_line(1, 0x04, "[m] KERNEL 5\tOFF") + reloc_line(1, 0x08, "[m]  0\tPTR") +
                            reloc_line(1, 0x00, "[s] 0 0000\tBYT") + reloc_line(1, 0x0C, "[s] 0 0000\tBYT"));
    expected.err = cut_note(image.file.size(), "relocation records");
    EXPECT_EQ(list(image.file, {"-NOB"}), expected);
}

TEST(DamagedFiles, SegmentOf64KB) {
    // A stored length of 0: the records follow 65536 bytes of data, of which
    // the image holds all but the last byte.
    ne_builder b;
    b.program("TEST").module_ref("kernel");
    b.add_segment(code_segment(0x10000, 0xFF)
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0x0100, 1, 1))
                      .reloc(additive(import_ordinal(NR_STYPE_OFFSET, 0xFFFE, 1, 2)))
                      .reloc(import_ordinal(NR_STYPE_OFFSET, 0xFFFE, 1, 3)));
    ne_image image = b.build_image();
    // The additive word at 0xFFFE has its low byte, 0xFF, in the image and its high byte outside,
    // so it reads as 00ff. The last record finds no whole link there and gives a single line.
    EXPECT_EQ(list(image.file, {"-NOB"}),
              program_listing(image, "\tKERNEL\n",
                              reloc_line(1, 0x0100, "[m] KERNEL 1\tOFF") +
                                  reloc_line(1, 0xFFFE, "[m] KERNEL 2\tOFF ADD+00ff") +
                                  reloc_line(1, 0xFFFE, "[m] KERNEL 3\tOFF")));
}

TEST(DamagedFiles, NonresidentEntryCutByTheTableEnd) {
    struct cut_case {
        std::string name;
        bytes table;
    };
    // Entry 1 exists so that a name accepted by mistake would show. If the cut ordinal in the
    // first case were completed with a zero byte, it would read as 1 and "Abc" would appear beside
    // that entry.
    const std::vector<cut_case> cases = {
        {"ordinal cut", {3, 'A', 'b', 'c', 1}},
        {"name cut", {9, 'A', 'b', 'c'}},
        {"description cut", {4, 'D', 'e', 's', 'c', 0}},
    };
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.name);
        ne_builder b;
        b.dll("CUT").add_segment(code_segment(16)).fixed_entries(1, {{0}}).nonresident_table_bytes(c.table);
        ne_image image = b.build_image();
        EXPECT_EQ(list(image.file, {"-NOB"}),
                  (run_result{header_lines("library") + entry_section("CUT", "\t1\t0000\t1\n") +
                                  segment_section(image) + modref_section() + reloc_section(""),
                              "", 0}));
        // An ordinal 0 marks the description, but here only one of its two bytes is present. The
        // entry does not count, and without a description not even the file name is written.
        EXPECT_EQ(list(image.file, {"-DESC"}), (run_result{"", "", 0}));
    }
}

TEST(DamagedFiles, ResidentTableDoesNotWrapAtTheEndOfTheHeaderRange) {
    ne_builder b;
    b.dll("WRAP").add_segment(code_segment(16)).fixed_entries(1, {{0}, {2}});
    b.patch_header([](ne::ne_header& h) { h.ne_restab = 0xFFFC; });
    // The first build is needed only to learn where the NE header lies. The patch is then placed
    // relative to it, and the second build puts the patched bytes into the file.
    ne_image image = b.build_image();
    // The second entry lies past header-relative offset 0xFFFF.
    b.patch_bytes(image.ne_offset + 0xFFFC, {1, 'A', 1, 0, 1, 'B', 2, 0, 0});
    image = b.build_image();
    // "A" fills 0xFFFC to 0xFFFF, so "B" would start at 0x10000 and ordinal 2 stays without a
    // name. An offset that wrapped to 16 bits would go on reading at the NE header itself. The one
    // entry read has ordinal 1, so it names an export, and the module name is printed as (null).
    EXPECT_EQ(list(image.file, {"-NOB"}),
              (run_result{header_lines("library") +
                              entry_section("(null)", "\t1\t0000\t1\t" + padded("A") + "\n\t1\t0002\t2\n") +
                              segment_section(image) + modref_section() + reloc_section(""),
                          "", 0}));
}

TEST(DamagedFiles, DescriptionAfterOtherNames) {
    // Only the description is written, even when notes came before it.
    ne_builder b;
    // "Two" and "Deux" both claim ordinal 2, which causes the conflict note, and "Desc" with
    // ordinal 0 is the description although it comes last. The search for it must therefore go on
    // past the first entry.
    b.dll("LATE").add_segment(code_segment(16)).nonresident_table_bytes(
        {3, 'T', 'w', 'o', 2, 0, 4, 'D', 'e', 'u', 'x', 2, 0, 4, 'D', 'e', 's', 'c', 0, 0, 0});
    ne_image image = b.build_image();
    EXPECT_EQ(list(image.file, {"-DESC"}), (run_result{"test.exe\nDesc\n\n", "", 0}));
    // The note names "Two", the earlier of the two names, and comes before the description, in
    // table order. No entry has ordinal 2, so neither name reaches the entry section.
    EXPECT_EQ(list(image.file, {"-NOB"}),
              (run_result{header_lines("library") + ";; conflict on 2 - Two\ndescription \"Desc\"\n" +
                              entry_section("LATE") + segment_section(image) + modref_section() + reloc_section(""),
                          "", 0}));
}

}  // namespace
}  // namespace nelist_test
