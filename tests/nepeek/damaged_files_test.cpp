// Damaged files: tables sized beyond what a block holds, names and offsets
// outside the tables they belong to, name tables without their zero byte,
// and positions beyond 4 GiB. The report reads nothing past a table's bytes.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/nepeek/report_text.h"

namespace nepeek_test {
namespace {

using namespace nebuild;

run_result program_report(const std::string& sections) {
    return {BANNER + program_title("test.exe") + DEFAULT_HEADER + sections, "", 0};
}

// The relocation records are read by the last section, after the others
// have been written.
run_result eof_in_the_imports(const std::string& sections) {
    return {BANNER + program_title("test.exe") + DEFAULT_HEADER + sections + "Fatal error: Unexpected EOF \"test.exe\".\n",
            "", 1};
}

run_result too_large(const std::string& table) { return fatal_after_banner(table + " too large \"test.exe\"."); }

// A count in the header sizes its table: one past what 16 bits hold is
// refused before anything is read; one below is read, and the file ends.
TEST(DamagedFiles, TableCountsBeyondSixteenBits) {
    struct count_case {
        const char* what;
        std::function<void(ne::ne_header&)> edit;
        run_result result;
    };
    const std::vector<count_case> cases = {
        {"8192 segments", [](ne::ne_header& h) { h.ne_cseg = 8192; }, too_large("Segment table")},
        {"65535 segments", [](ne::ne_header& h) { h.ne_cseg = 0xFFFF; }, too_large("Segment table")},
        {"8191 segments", [](ne::ne_header& h) { h.ne_cseg = 8191; }, unexpected_eof("test.exe")},
        {"32768 module references", [](ne::ne_header& h) { h.ne_cmod = 32768; },
         too_large("Module reference table")},
        {"65535 module references", [](ne::ne_header& h) { h.ne_cmod = 0xFFFF; },
         too_large("Module reference table")},
        {"32767 module references", [](ne::ne_header& h) { h.ne_cmod = 32767; }, unexpected_eof("test.exe")},
    };
    for (const count_case& c : cases) {
        SCOPED_TRACE(c.what);
        ne_builder b;
        b.program("APP").module_ref("KERNEL").patch_header(c.edit);
        EXPECT_EQ(peek(b.build()), c.result);
    }
}

// A resident name table whose entries (and zero byte) take `size` bytes:
// names of 255 characters, then two shorter ones to reach the size.
bytes resident_table_of(std::size_t size, std::vector<std::string>& exports) {
    bytes table;
    put_pascal(table, "APP");
    put_u16(table, 0);
    std::uint16_t ordinal = 1;
    auto add = [&](std::size_t length) {
        const std::string name(length, static_cast<char>('A' + ordinal % 26));
        put_pascal(table, name);
        put_u16(table, ordinal);
        exports.push_back("   " + name + " (test." + std::to_string(ordinal) + ")\n");
        ++ordinal;
    };
    while (size - 1 - table.size() > 2 * 258) add(255);
    const std::size_t rest = size - 1 - table.size();  // two entries, 3 bytes more each than their names
    add(rest / 2 - 3);
    add(rest - rest / 2 - 3);
    put_u8(table, 0);
    return table;
}

// The resident table is sized by walking it; a walk that reaches 65536
// bytes is refused. It lies past the other tables, so that they keep
// header offsets below 64 KB.
TEST(DamagedFiles, ResidentNameTableOf64KB) {
    for (std::size_t size : {std::size_t{0xFFFF}, std::size_t{0x10000}}) {
        SCOPED_TRACE(size);
        std::vector<std::string> exports;
        const bytes table = resident_table_of(size, exports);
        ASSERT_EQ(table.size(), size);
        ne_builder b;
        b.program("APP");
        const std::uint32_t at = b.build_image().trailing_offset;
        b.trailing(table).patch_header([at](ne::ne_header& h) { h.ne_restab = static_cast<std::uint16_t>(at - 0x40); });
        std::string lines;
        for (const std::string& line : exports) lines += line;
        EXPECT_EQ(peek(b.build()),
                  size <= 0xFFFF ? program_report(exported_entry_points(lines)) : too_large("Resident name table"));
    }
}

// Without a table after it, the imported names reach to the end of the
// last module name; an estimate of 64 KB or more is refused.
TEST(DamagedFiles, ImportedNamesEstimateOf64KB) {
    struct estimate_case {
        std::uint16_t last_offset;  // the largest module reference
        std::uint8_t length;        // of the name stored there
        bool fits;
        std::string dlls;  // a name of 255 NUL bytes is listed, empty
    };
    const std::vector<estimate_case> cases = {
        {0xFFFE, 0, true, "   KERNEL\n"},  // 65535 bytes
        {0xFFFF, 0, false, ""},            // 65536
        {0xFF00, 0xFF, false, ""},
        {0xFEFF, 0xFF, true, "   KERNEL\n   \n"},
    };
    for (const estimate_case& c : cases) {
        SCOPED_TRACE(c.last_offset);
        ne_builder b;
        b.program("APP").module_ref("KERNEL").module_ref_offset(c.last_offset);
        const ne_image image = b.build_image();
        // The imported names move to the end of the file, after every other
        // table, and the file reaches to the estimate's end.
        const std::uint32_t imptab = image.trailing_offset - image.ne_offset;
        bytes names;
        put_u8(names, 0);
        put_pascal(names, "KERNEL");
        b.trailing(names);
        b.patch_bytes(image.trailing_offset + c.last_offset, {c.length});
        b.patch_bytes(image.trailing_offset + c.last_offset + c.length, {0});
        b.patch_header([imptab](ne::ne_header& h) { h.ne_imptab = static_cast<std::uint16_t>(imptab); });
        EXPECT_EQ(peek(b.build()), c.fits ? program_report(dlls_called(c.dlls))
                                          : too_large("Imported names table"));
    }
}

// The non-resident table's file offset, counted from the NE header, bounds
// the imported names when it lies less than 64 KB after them; further on,
// the estimate holds.
TEST(DamagedFiles, NonResidentTableOffsetBoundsTheImportedNames) {
    for (std::uint32_t distance : {0xFFFFu, 0x10000u}) {
        SCOPED_TRACE(distance);
        ne_builder b;
        b.program("APP").module_ref("KERNEL").module_ref_offset(0xFFFF);
        const ne_image image = b.build_image();
        const std::uint32_t imptab = image.trailing_offset - image.ne_offset;
        b.trailing({0, 6, 'K', 'E', 'R', 'N', 'E', 'L'});
        b.patch_bytes(image.trailing_offset + 0xFFFF, {0});  // the last module name's length byte
        b.patch_header([imptab, distance](ne::ne_header& h) {
            h.ne_imptab = static_cast<std::uint16_t>(imptab);
            h.ne_nrestab = 0x40 + imptab + distance;
        });
        EXPECT_EQ(peek(b.build()),
                  distance < 0x10000 ? program_report(dlls_called("   KERNEL\n")) : too_large("Imported names table"));
    }
}

// The entry table follows the imported names and bounds them, so module
// names past it are not read: an offset beyond the table is skipped like an
// empty name, a name that runs over the table's end is cut there. The
// imported references section names both offsets.
TEST(DamagedFiles, ModuleNamesOutsideTheImportedNamesTable) {
    ne_builder b;
    // The table: the empty name, KERNEL at 1 and USER at 8, 13 bytes.
    b.program("APP").module_ref("KERNEL").module_ref("USER").module_ref_offset(13).module_ref_offset(15);
    // What the names would run on into.
    b.entry_table_bytes({'S', 'E', 'R', 'X', 0});
    b.add_segment(code_segment(0x10)
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 2, 1))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 3, 1))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 4, 1))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 3)));
    const ne_image image = b.build_image();
    const ne::ne_header h = *ne::decode_ne_header(ne::byte_view(image.file).tail(image.ne_offset));
    ASSERT_EQ(h.ne_enttab - h.ne_imptab, 13);
    b.patch_bytes(image.ne_offset + h.ne_imptab + 8, {8});  // USER's length: 4 bytes past the table
    EXPECT_EQ(peek(b.build()),
              program_report(dlls_called("   KERNEL\n   USER\n") + "   Bad imported name offset -- 8\n" +
                             "   Bad imported name offset -- 13\n" + "   Bad imported name offset -- 15\n" +
                             imported_references("   GETVERSION (KERNEL.3)\n")));
}

// A non-resident table whose ne_cbnrestab bytes hold no zero byte ends with
// its last whole entry.
TEST(DamagedFiles, NameTablesWithoutTheirZeroByte) {
    auto entries = [](std::initializer_list<std::pair<const char*, std::uint16_t>> list) {
        bytes table;
        for (const auto& [name, ordinal] : list) {
            put_pascal(table, name);
            put_u16(table, ordinal);
        }
        return table;
    };
    struct table_case {
        const char* what;
        bytes table;
        std::string lines;
    };
    bytes partial_name = entries({{"Description", 0}, {"First", 1}});
    put_u8(partial_name, 6);
    put_text(partial_name, "Sec");
    bytes partial_ordinal = entries({{"Description", 0}, {"First", 1}});
    put_pascal(partial_ordinal, "Second");
    put_u8(partial_ordinal, 2);
    const std::vector<table_case> cases = {
        {"whole entries only", entries({{"Description", 0}, {"First", 1}, {"Second", 2}}),
         "   First (test.1)\n   Second (test.2)\n"},
        {"a length byte alone", [&] {
             bytes t = entries({{"Description", 0}, {"First", 1}});
             put_u8(t, 6);
             return t;
         }(),
         "   First (test.1)\n"},
        {"a name cut short", partial_name, "   First (test.1)\n"},
        {"an ordinal cut short", partial_ordinal, "   First (test.1)\n"},
        {"the description cut short", bytes{20, 'D', 'e', 's'}, ""},
    };
    for (const table_case& c : cases) {
        SCOPED_TRACE(c.what);
        ne_builder b;
        b.program("APP").nonresident_table_bytes(c.table);
        // Bytes that would read as one more entry, right after the table.
        b.trailing({4, 'M', 'O', 'R', 'E', 9, 0, 0});
        EXPECT_EQ(peek(b.build()), program_report(c.lines.empty() ? "" : exported_entry_points(c.lines)));
    }
}

TEST(DamagedFiles, ResidentTableCutByTheEndOfTheFile) {
    ne_builder b;
    b.program("APP");
    const ne_image image = b.build_image();
    const std::uint32_t at = image.trailing_offset;
    // Two whole entries and a third whose length byte is the file's last byte.
    b.trailing({3, 'O', 'N', 'E', 1, 0, 3, 'T', 'W', 'O', 2, 0, 9});
    b.patch_header([at](ne::ne_header& h) { h.ne_restab = static_cast<std::uint16_t>(at - 0x40); });
    EXPECT_EQ(peek(b.build()), unexpected_eof("test.exe"));
}

// A name is text up to its first NUL byte, wherever it is shown.
TEST(DamagedFiles, NamesEndAtANulByte) {
    ne_builder b;
    b.dll("LIB").resident_name(std::string("Ini\0t", 5), 1).description("desc");
    b.nonresident_name(std::string("\0Hidden", 7), 2).nonresident_name("Work", 3);
    b.module_ref(std::string("KER\0NEL", 7)).module_ref(std::string("\0USER", 5));
    const std::uint16_t name = b.imported_name(std::string("Proc\0Junk", 9));
    b.add_segment(code_segment(0x10)
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 3))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 2, 1))
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0, 1, name)));
    EXPECT_EQ(peek(b.build(), {}, "lib.dll"),
              (run_result{BANNER + dll_title("lib.dll") + DEFAULT_HEADER + dlls_called("   KER\n   \n") +
                              exported_entry_points("   Ini (lib.1)\n    (lib.2)\n   Work (lib.3)\n") +
                              imported_references("   .1\n   KER.3\n   Proc\n"),
                          "", 0}));
}

// Segment data positions are summed in 64 bits: sector 0xFFFF at a shift
// of 16 plus a length of 65536 lies at 4 GiB, past the end of the file, not
// at its start. Enough zero records follow to read without an end of file
// if the position wrapped round to the "MZ" word.
TEST(DamagedFiles, RelocationRecordsBeyondFourGigabytes) {
    ne_builder b;
    b.program("APP").module_ref("KERNEL").align(16);
    segment far = code_segment(0x10).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 3));
    far.no_file_data = true;
    far.sector = 0xFFFF;
    far.cbseg = 0;
    b.add_segment(far);
    b.trailing(bytes(0x5A4D * 8 + 2, 0));
    EXPECT_EQ(peek(b.build()), eof_in_the_imports(dlls_called("   KERNEL\n")));
}

TEST(DamagedFiles, TablesPastTheEndOfTheFile) {
    struct past_case {
        const char* what;
        std::function<void(ne::ne_header&)> edit;
    };
    const std::vector<past_case> cases = {
        {"module references", [](ne::ne_header& h) { h.ne_modtab = 0xFFF0; }},
        {"imported names", [](ne::ne_header& h) { h.ne_imptab = 0xFFF0; }},
        {"resident names", [](ne::ne_header& h) { h.ne_restab = 0xFFF0; }},
        {"non-resident names at the last offset", [](ne::ne_header& h) {
             h.ne_nrestab = 0xFFFFFFFF;
             h.ne_cbnrestab = 2;
         }},
        {"segments", [](ne::ne_header& h) { h.ne_segtab = 0xFFF0; }},
    };
    for (const past_case& c : cases) {
        SCOPED_TRACE(c.what);
        ne_builder b;
        b.program("APP").module_ref("KERNEL").add_segment(code_segment(0x10)).patch_header(c.edit);
        EXPECT_EQ(peek(b.build()), unexpected_eof("test.exe"));
    }
}

// A table of no size is not read, wherever its offset points: no module
// references (so no imported names), no non-resident names, no segments.
TEST(DamagedFiles, EmptyTablesAreNotRead) {
    ne_builder b;
    b.program("APP").patch_header([](ne::ne_header& h) {
        h.ne_modtab = 0xFFF0;
        h.ne_imptab = 0xFFF0;
        h.ne_nrestab = 0xFFFFFFFF;
        h.ne_segtab = 0xFFF0;
    });
    EXPECT_EQ(peek(b.build()), program_report(""));
}

// A relocation count larger than the records there are ends the run.
TEST(DamagedFiles, RelocationCountPastTheEndOfTheFile) {
    ne_builder b;
    b.program("APP").module_ref("KERNEL");
    segment s = code_segment(0x10).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 3));
    s.relocation_count = 2;
    b.add_segment(s);
    EXPECT_EQ(peek(b.build()), eof_in_the_imports(dlls_called("   KERNEL\n")));
}

}  // namespace
}  // namespace nepeek_test
