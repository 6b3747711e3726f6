// The DLLs-called, exported-entry-points and imported-references sections,
// each shown in the whole report of a small program or DLL.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/nepeek/report_text.h"

namespace nepeek_test {
namespace {

using namespace nebuild;

run_result program_report(const std::string& sections, const std::string& name = "test.exe") {
    return {BANNER + program_title(name) + DEFAULT_HEADER + sections, "", 0};
}

TEST(DllsCalled, TableOrderWithDuplicatesAndWithoutEmptyNames) {
    ne_builder b;
    b.program("APP").module_ref("KERNEL").module_ref("MyDll").module_ref_offset(0).module_ref("KERNEL");
    b.module_ref("Gdi");
    EXPECT_EQ(peek(b.build()), program_report(dlls_called("   KERNEL\n   MyDll\n   KERNEL\n   Gdi\n")));
}

TEST(DllsCalled, NothingWithoutANamedModule) {
    ne_builder none;
    none.program("APP");
    EXPECT_EQ(peek(none.build()), program_report(""));

    ne_builder only_empty_names;
    only_empty_names.program("APP").module_ref_offset(0).module_ref_offset(0);
    EXPECT_EQ(peek(only_empty_names.build()), program_report(""));
}

// Only a length of 0 leaves a module out. A name whose first byte is NUL is
// listed, empty, as its imports are listed under it.
TEST(DllsCalled, NameBeginningWithANulIsListedEmpty) {
    ne_builder b;
    b.program("APP").module_ref(std::string("\0USER", 5)).module_ref_offset(0).module_ref("KERNEL");
    b.add_segment(code_segment(0x10)
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 5))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 4, 3, 3)));
    EXPECT_EQ(peek(b.build()),
              program_report(dlls_called("   \n   KERNEL\n") + imported_references("   .5\n   GETVERSION (KERNEL.3)\n")));
}

// The exports of a DLL with names in both tables, labelled by the name of
// the file as it was opened: its last component, where only '/' separates
// directories, up to its first '.'.
TEST(ExportedEntryPoints, BothNameTablesLabelledByTheFileName) {
    struct label_case {
        std::string argument;  // as typed
        std::string opened;    // with the default extension
        std::string label;
    };
    const std::vector<label_case> cases = {
        {"mylib.dll", "mylib.dll", "mylib"},
        {"D:\\WIN\\SYSTEM\\Gdi.Exe", "D:\\WIN\\SYSTEM\\Gdi.Exe", "D:\\WIN\\SYSTEM\\Gdi"},
        {"B:MYLIB", "B:MYLIB.exe", "B:MYLIB"},
        {"A.B.DLL", "A.B.DLL", "A"},
        {"dir/sub.v2/Lib", "dir/sub.v2/Lib.exe", "Lib"},
        {"C:/os2\\dll/PMx.dll", "C:/os2\\dll/PMx.dll", "PMx"},
        {"lib/.dll", "lib/.dll", ""},
        {"SETUP.EXE;1", "SETUP.EXE;1", "SETUP"},
    };
    ne_builder b;
    // The module name and the description never count as exports, however
    // much the description looks like a name.
    b.dll("OTHERNAME").resident_name("InitLib", 1).resident_name("Service", 7);
    b.description("LooksLikeAName").nonresident_name("DoWork", 2).nonresident_name("Last", 65535);
    const bytes file = b.build();
    for (const label_case& c : cases) {
        SCOPED_TRACE(c.argument);
        io::memory_files files;
        files.add(c.opened, file);
        const std::string& l = c.label;
        EXPECT_EQ(run_args({c.argument}, files),
                  (run_result{BANNER + dll_title(c.opened) + DEFAULT_HEADER +
                                  exported_entry_points("   InitLib (" + l + ".1)\n   Service (" + l + ".7)\n" +
                                                        "   DoWork (" + l + ".2)\n   Last (" + l + ".65535)\n"),
                              "", 0}));
    }
}

TEST(ExportedEntryPoints, NothingWhenOnlyTheModuleNameAndDescriptionAreThere) {
    ne_builder b;
    b.program("APP").description("An application");
    EXPECT_EQ(peek(b.build()), program_report(""));
}

TEST(ExportedEntryPoints, OneTableAlone) {
    ne_builder resident;
    resident.dll("LIB").resident_name("Init", 1);
    EXPECT_EQ(peek(resident.build(), {}, "lib.dll"),
              (run_result{BANNER + dll_title("lib.dll") + DEFAULT_HEADER + exported_entry_points("   Init (lib.1)\n"),
                          "", 0}));

    ne_builder nonresident;
    nonresident.dll("LIB").description("desc").nonresident_name("Work", 3);
    EXPECT_EQ(peek(nonresident.build(), {}, "lib.dll"),
              (run_result{BANNER + dll_title("lib.dll") + DEFAULT_HEADER + exported_entry_points("   Work (lib.3)\n"),
                          "", 0}));
}

// Ordinals with names from the built-in tables, ordinals without (sorted as
// text), imports by name, and one text met in several ways and segments.
TEST(ImportedReferences, SortedOnceEachIgnoringCase) {
    ne_builder b;
    b.program("APP").module_ref("KERNEL").module_ref("MYDLL").module_ref("Kernel");
    const std::uint16_t do_work = b.imported_name("DoWork");
    const std::uint16_t kernel_27 = b.imported_name("kernel.27");
    b.add_segment(code_segment(0x20)
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 1, 3))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x04, 1, 174))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x08, 1, 142))  // an empty slot
                      .reloc(additive(import_ordinal(ne::NR_STYPE_OFFSET, 0x0C, 1, 102)))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x10, 2, 102))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x14, 2, 11))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x18, 2, 3))
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0x1C, 2, do_work))
                      // Spelled otherwise than the table's module: no built-in name.
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x1E, 3, 3))
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0x00, 1, kernel_27))
                      .reloc(internal_fixed(ne::NR_STYPE_OFFSET, 0x02, 2, 0x10))
                      .reloc(os_fixup(ne::NR_STYPE_OFFSET, 0x06, 1)));
    b.add_segment(code_segment(0x10)
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 1, 11))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x04, 1, 3))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x08, 1, 3))
                      // The same text as the import by name above, in other letters:
                      // kept as it was first met. So is another empty slot.
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x0C, 1, 27))
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0x0E, 2, do_work)));
    EXPECT_EQ(peek(b.build()), program_report(dlls_called("   KERNEL\n   MYDLL\n   Kernel\n") +
                                              imported_references("   __A000h (KERNEL.174)\n"
                                                                  "   DOS3CALL (KERNEL.102)\n"
                                                                  "   DoWork\n"
                                                                  "   GETVERSION (KERNEL.3)\n"
                                                                  "   KERNEL.142\n"
                                                                  "   kernel.27\n"
                                                                  "   Kernel.3\n"
                                                                  "   LOCALHANDLE (KERNEL.11)\n"
                                                                  "   MYDLL.102\n"
                                                                  "   MYDLL.11\n"
                                                                  "   MYDLL.3\n")));
}

TEST(ImportedReferences, UserNamesComeBeforeTheBuiltInOnes) {
    ne_builder b;
    b.program("APP").module_ref("KERNEL").module_ref("MYDLL");
    b.add_segment(code_segment(0x10)
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 1, 3))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x04, 1, 4))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x08, 2, 3))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x0C, 2, 40000)));
    io::memory_files files;
    files.add("test.exe", b.build());
    EXPECT_EQ(run_args({"test.exe", "-IMPORT", "MyVersion=KERNEL.3", "MYFUNC=mydll.3"}, files),
              program_report(dlls_called("   KERNEL\n   MYDLL\n") +
                             imported_references("   LOCALINIT (KERNEL.4)\n"
                                                 "   MYDLL.40000\n"
                                                 "   MYFUNC (MYDLL.3)\n"
                                                 "   MyVersion (KERNEL.3)\n")));
}

TEST(ImportedReferences, NothingWithoutImportRecords) {
    ne_builder internal_only;
    internal_only.program("APP").module_ref("KERNEL");
    internal_only.add_segment(code_segment(0x10).reloc(internal_fixed(ne::NR_STYPE_OFFSET, 0, 1, 0)));
    internal_only.add_segment(data_segment(0x10));
    EXPECT_EQ(peek(internal_only.build()), program_report(dlls_called("   KERNEL\n")));
}

// Bad indexes and offsets are reported where their record is met, ahead of
// the heading; the other records are still listed.
TEST(ImportedReferences, BadModuleIndexesAndNameOffsets) {
    ne_builder b;
    // The second module's name offset lies past the imported names table.
    b.program("APP").module_ref("KERNEL").module_ref_offset(40);
    const std::uint16_t proc = b.imported_name("Proc");
    b.add_segment(code_segment(0x10)
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 0, 5))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x04, 1, 5))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x08, 3, 5))
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0x0C, 0xFFFF, proc))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 2, 5))  // its name lies outside
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0x04, 1, 50000))
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0x08, 2, proc))
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0x0C, 1, proc)));
    EXPECT_EQ(peek(b.build()), program_report(dlls_called("   KERNEL\n") +
                                              "   Bad module index number -- 0\n"
                                              "   Bad module index number -- 3\n"
                                              "   Bad module index number -- 65535\n"
                                              "   Bad imported name offset -- 40\n"
                                              "   Bad imported name offset -- 50000\n"
                                              "   Bad imported name offset -- 40\n" +
                                              imported_references("   LOCALALLOC (KERNEL.5)\n   Proc\n")));
}

TEST(ImportedReferences, OnlyBadRecordsGiveTheirLinesAndNoHeading) {
    ne_builder b;
    b.program("APP").module_ref("KERNEL");
    b.add_segment(code_segment(0x10).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 2, 5)));
    EXPECT_EQ(peek(b.build()), program_report(dlls_called("   KERNEL\n") + "   Bad module index number -- 2\n"));
}

// Records are read in blocks and repeats are passed over, but a bad record
// gives its line each time it is met, in this segment or in another one's
// block of its own.
TEST(ImportedReferences, BadRecordsRepeatedGiveTheirLineEachTime) {
    ne_builder b;
    b.program("APP").module_ref("KERNEL");
    segment first = code_segment(0x10);
    segment second = code_segment(0x10);
    for (segment* s : {&first, &second}) {
        s->reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 2, 5))
            .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x04, 1, 5))
            .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x08, 2, 5));
    }
    b.add_segment(first).add_segment(second);
    const std::string bad = "   Bad module index number -- 2\n";
    EXPECT_EQ(peek(b.build()), program_report(dlls_called("   KERNEL\n") + bad + bad + bad + bad +
                                              imported_references("   LOCALALLOC (KERNEL.5)\n")));
}

// Segments whose records lie in a block that an earlier segment walked (the
// same count word) add nothing and give no line again, however many there
// are and however their sector and length reach the block: the lines come
// once per distinct block, in the order the blocks were first met.
TEST(ImportedReferences, BlockSharedBySegmentsIsWalkedOnce) {
    constexpr int SHARING = 3000;
    ne_builder b;
    b.program("APP").module_ref("KERNEL");
    b.add_segment(code_segment(0x10)
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 2, 5))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x04, 1, 5))
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0x08, 1, 50000)));
    b.add_segment(code_segment(0x10).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 3, 3)));
    // Segments without data of their own, each then pointed at a block above.
    segment sharing = code_segment(0x10);
    sharing.no_file_data = true;
    sharing.flags = ne::NS_RELOCINFO;
    for (int i = 0; i < SHARING + 2; ++i) b.add_segment(sharing);
    ne_image image = b.build_image();
    const std::uint32_t segtab =
        image.ne_offset + ne::decode_ne_header(ne::byte_view(image.file).tail(image.ne_offset))->ne_segtab;
    auto point = [&](std::size_t segment, std::uint32_t data_at, std::uint16_t length) {
        const std::size_t entry = segtab + segment * ne::segment_entry::SIZE;
        set_u16(image.file, entry + 0, static_cast<std::uint16_t>(data_at >> 4));  // the builder's shift
        set_u16(image.file, entry + 2, length);
    };
    for (int i = 0; i < SHARING; ++i) point(2 + i, image.segment_offsets[0], 0x10);
    point(2 + SHARING, image.segment_offsets[1], 0x10);
    // The first block's count word again, one sector earlier and 16 bytes longer.
    point(3 + SHARING, image.segment_offsets[0] - 0x10, 0x20);
    EXPECT_EQ(peek(image.file), program_report(dlls_called("   KERNEL\n") +
                                               "   Bad module index number -- 2\n"
                                               "   Bad imported name offset -- 50000\n"
                                               "   Bad module index number -- 3\n" +
                                               imported_references("   LOCALALLOC (KERNEL.5)\n")));
}

// A file that ends inside a long run of records ends the run where the
// record that is cut stands: the lines of the records before it come first.
TEST(ImportedReferences, FileEndingAfterManyRecordsEndsAtTheCutRecord) {
    ne_builder b;
    b.program("APP").module_ref("KERNEL");
    segment code = code_segment(0x10);
    for (int i = 0; i < 300; ++i) code.reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 1, 3));
    code.reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 7, 3));  // record 301: a bad index
    for (int i = 0; i < 20; ++i) code.reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 1, 5));
    b.add_segment(code);
    ne_image image = b.build_image();
    // Cut inside record 310.
    const std::size_t cut = image.relocation_offsets[0] + 2 + 309 * 8 + 3;
    image.file.resize(cut);
    EXPECT_EQ(peek(image.file),
              (run_result{BANNER + program_title("test.exe") + DEFAULT_HEADER + dlls_called("   KERNEL\n") +
                              "   Bad module index number -- 7\n" + "Fatal error: Unexpected EOF \"test.exe\".\n",
                          "", 1}));
}

// Records follow a full 64 KB segment, whose stored length is 0.
TEST(ImportedReferences, SegmentLengthZeroMeans65536Bytes) {
    ne_builder b;
    b.program("APP").module_ref("KERNEL");
    b.add_segment(code_segment(0x10000).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 1, 3)));
    const ne_image image = b.build_image();
    ASSERT_EQ(image.relocation_offsets[0] - image.segment_offsets[0], 0x10000u);
    EXPECT_EQ(peek(image.file),
              program_report(dlls_called("   KERNEL\n") + imported_references("   GETVERSION (KERNEL.3)\n")));
}

// Segments without data or without the relocation flag are passed over,
// even when their fields lead to records that a misread would find.
TEST(ImportedReferences, SegmentsWithoutDataOrRelocationFlagAreSkipped) {
    ne_builder b;
    b.program("APP").module_ref("KERNEL");
    b.add_segment(code_segment(0x10).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 1, 3)));
    segment no_data = code_segment(0x10).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 1, 5));
    no_data.no_file_data = true;
    b.add_segment(no_data);
    b.add_segment(code_segment(0x10).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 1, 11)));
    // One record of KERNEL.5 at the end of the file.
    bytes stray;
    put_u16(stray, 1);
    put_u8(stray, ne::NR_STYPE_FAR_POINTER);
    put_u8(stray, ne::NR_IMPORT_ORDINAL);
    put_u16(stray, 0);
    put_u16(stray, 1);
    put_u16(stray, 5);
    b.trailing(stray);
    const ne_image image = b.build_image();

    // Segment 2 (ns_sector 0) gets a length that leads to the stray record;
    // segment 3 loses its relocation flag but keeps its records.
    const std::uint32_t segment_table = image.ne_offset + ne::ne_header::SIZE;
    bytes length;
    put_u16(length, static_cast<std::uint16_t>(image.trailing_offset));
    b.patch_bytes(segment_table + 1 * ne::segment_entry::SIZE + 2, length);
    b.patch_bytes(segment_table + 2 * ne::segment_entry::SIZE + 4, {0x00, 0x00});
    EXPECT_EQ(peek(b.build()),
              program_report(dlls_called("   KERNEL\n") + imported_references("   GETVERSION (KERNEL.3)\n")));
}

TEST(ImportedReferences, SelfLoadingWindowsApplication) {
    ne_builder b;
    b.program("APP").flags(0x0800).module_ref("KERNEL");
    // The records are not read: a count that runs past the file does no harm.
    segment s = code_segment(0x10).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 1, 3));
    s.relocation_count = 500;
    b.add_segment(s);
    EXPECT_EQ(peek(b.build()),
              (run_result{BANNER + program_title("test.exe") +
                              header_info(WINDOWS_LINE + "Self loading application...............Yes (WARNING!!!)\n" +
                                          AUTODATA_NONE) +
                              dlls_called("   KERNEL\n") +
                              imported_references("   UNKNOWN -- THIS IS A SELF LOADING APPLICATION\n"),
                          "", 0}));
}

TEST(ImportedReferences, FamilyApplicationIsListedNormally) {
    ne_builder b;
    b.program("APP").exetyp(1).flags(0x0A00).module_ref("DOSCALLS");
    b.add_segment(code_segment(0x10).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 1, 5)));
    EXPECT_EQ(peek(b.build()),
              (run_result{BANNER + program_title("test.exe") +
                              header_info("Target operating system................OS/2\n"
                                          "Type of OS/2 application...............VIO\n"
                                          "Family application (FAPI)..............Yes\n" +
                                          AUTODATA_NONE) +
                              dlls_called("   DOSCALLS\n") + imported_references("   DOSEXIT (DOSCALLS.5)\n"),
                          "", 0}));
}

TEST(Report, DllWithEverySection) {
    ne_builder b;
    b.dll("MYDLL").flags(0x0001).start(1, 0).autodata(2);
    b.resident_name("WEP", 1).description("My library").nonresident_name("DoWork", 2);
    b.module_ref("KERNEL").module_ref("USER");
    b.add_segment(code_segment(0x10)
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 2, 1))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x04, 1, 5)));
    b.add_segment(data_segment(0x10));
    EXPECT_EQ(peek(b.build(), {}, "MYDLL.DLL"),
              (run_result{BANNER + dll_title("MYDLL.DLL") +
                              header_info(WINDOWS_LINE +
                                          "Initial CS:IP..........................#0001:0000\n"
                                          "Initial DS.............................#0002\n"
                                          "DLL initialization.....................One time\n" +
                                          AUTODATA_SINGLE) +
                              dlls_called("   KERNEL\n   USER\n") +
                              exported_entry_points("   WEP (MYDLL.1)\n   DoWork (MYDLL.2)\n") +
                              imported_references("   LOCALALLOC (KERNEL.5)\n   MESSAGEBOX (USER.1)\n"),
                          "", 0}));
}

}  // namespace
}  // namespace nepeek_test
