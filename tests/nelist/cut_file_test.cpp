// A file cut short: the listing reads the bytes past its end as zeros, and
// the first table or block that the header places past the end gets one
// note on standard error, in every mode. Whole files, and the fixed windows
// that reach beyond a table's end, get none.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/builder/codeview_builder.h"
#include "tests/builder/resource_builder.h"
#include "tests/nelist/listing_text.h"
#include "tests/nelist/run_nelist_helper.h"

namespace nelist_test {
namespace {

using namespace nebuild;

// A library with every table the listing reads and one code segment, whose
// relocation records end the file.
ne_builder cut_dll() {
    ne_builder b;
    b.dll("CUT").description("Cut library").module_ref("KERNEL").module_ref("USER");
    b.add_segment(code_segment(0x20, 0x90)
                      .word(0x10, 0xFFFF)
                      .word(0x18, 0xFFFF)
                      .reloc(import_ordinal(NR_STYPE_FAR_POINTER, 0x10, 1, 5))
                      .reloc(import_name(NR_STYPE_FAR_POINTER, 0x18, 2, b.imported_name("MessageBox"))));
    b.fixed_entries(1, {{0x0000}, {0x0008}});
    b.resident_name("First", 1).nonresident_name("Second", 2);
    return b;
}

const std::vector<std::vector<std::string>> MODES = {
    {"-NOB"}, {"-NOB", "-EXPORTS"}, {"-NOB", "-DESCRIPTION"}, {"-NOB", "-NORELOC"}, {"-NOB", "-DISASSEMBLE"},
    {"-NOB", "-RESOURCES"}, {"-NOB", "-MAGIC"},
};

// Cut at every length past the NE header: the note names the first table
// that the mode reads and the file does not hold whole, and the listing is
// the one of the same bytes with zeros up to the file's full length.
TEST(CutFile, EveryLengthOfALibrary) {
    const ne_image image = cut_dll().build_image();
    const ne::ne_header h = *ne::decode_ne_header(ne::byte_view(image.file).tail(image.ne_offset));
    const std::size_t entries_end = image.ne_offset + h.ne_enttab + h.ne_cbenttab;
    const std::size_t nonresident_end = image.nonresident_offset + h.ne_cbnrestab;
    const std::size_t records_at = image.relocation_offsets[0];
    for (std::size_t length = image.ne_offset + ne::ne_header::SIZE; length <= image.file.size(); ++length) {
        const bytes cut(image.file.begin(), image.file.begin() + static_cast<std::ptrdiff_t>(length));
        bytes zeros = cut;
        zeros.resize(image.file.size(), 0);
        for (const auto& mode : MODES) {
            SCOPED_TRACE(std::to_string(length) + " " + testing::PrintToString(mode));
            const std::string& option = mode.back();
            // The modes that read the names, and those that read the segments' relocations.
            const bool names = option != "-RESOURCES" && option != "-MAGIC";
            const bool relocations = option == "-NOB" || option == "-DISASSEMBLE";
            std::string table;
            if (length < entries_end && names) {
                table = "entry table";
            } else if (length < nonresident_end && names) {
                table = "non-resident name table";
            } else if (length < records_at && relocations) {
                table = "segment data";
            } else if (length < image.file.size() && relocations) {
                table = "relocation records";
            }
            const run_result listed = list(cut, mode);
            EXPECT_EQ(listed.err, table.empty() ? "" : cut_note(length, table));
            // The disassembly covers the bytes the file holds alone.
            if (option == "-DISASSEMBLE") continue;
            const run_result padded = list(zeros, mode);
            EXPECT_EQ(listed.out, padded.out);
            EXPECT_EQ(listed.status, padded.status);
        }
    }
}

// Each table the header places past the end of the file, the others whole.
struct table_case {
    const char* table;
    std::function<void(ne_builder&)> edit;
    std::vector<std::string> options = {};
};

TEST(CutFile, EachKindOfTable) {
    const std::size_t size = cut_dll().build().size();
    const auto past_the_end = static_cast<std::uint16_t>(size);  // header-relative: past the end
    const std::vector<table_case> cases = {
        {"entry table", [](ne_builder& b) { b.patch_header([](ne::ne_header& h) { h.ne_cbenttab = 0x4000; }); }},
        {"non-resident name table",
         [](ne_builder& b) { b.patch_header([](ne::ne_header& h) { h.ne_cbnrestab = 0x4000; }); }},
        {"resident name table",
         [&](ne_builder& b) { b.patch_header([&](ne::ne_header& h) { h.ne_restab = past_the_end; }); }},
        {"segment table", [](ne_builder& b) { b.patch_header([](ne::ne_header& h) { h.ne_cseg = 1000; }); }},
        {"module reference table",
         [](ne_builder& b) { b.patch_header([](ne::ne_header& h) { h.ne_cmod = 2000; }); }},
        // A module name whose length byte lies past the end, inside the window.
        {"imported names table", [&](ne_builder& b) { b.module_ref_offset(past_the_end); }},
        {"segment data",
         [](ne_builder& b) {
             segment far = code_segment(0x10).reloc(import_ordinal(NR_STYPE_FAR_POINTER, 0, 1, 6));
             far.sector = 0x7000;  // its data and records past the end
             b.add_segment(far);
         }},
        {"CodeView information",
         [](ne_builder& b) {
             b.trailing(codeview_builder("NB09").subsection(pcode_subsection()).directory_offset(0x100000).build());
         }},
        {"resource table",
         [&](ne_builder& b) {
             windows_resources resources;
             resources.add({ne::RT_RCDATA, 1, bytes(0x10, 0)});
             resources.add_to(b);
             b.patch_header([&](ne::ne_header& h) { h.ne_restab = past_the_end; });
         },
         {"-RESOURCES"}},
    };
    for (const table_case& c : cases) {
        SCOPED_TRACE(c.table);
        ne_builder b = cut_dll();
        c.edit(b);
        const bytes file = b.build();
        std::vector<std::string> options = c.options;
        options.insert(options.begin(), "-NOB");
        const run_result result = list(file, options);
        EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), cut_note(file.size(), c.table));
        EXPECT_EQ(result.status, 0);
    }
}

TEST(CutFile, RelocationRecordsCountedPastTheEnd) {
    ne_builder b;
    b.program("TEST").module_ref("KERNEL");
    segment code = code_segment(0x10).reloc(import_ordinal(NR_STYPE_OFFSET, 0x04, 1, 5));
    code.relocation_count = 3;  // two records more than the file holds
    b.add_segment(code);
    const bytes file = b.build();
    const std::string note = cut_note(file.size(), "relocation records");
    const run_result listed = list(file, {"-NOB"});
    EXPECT_EQ(listed.err, note);
    EXPECT_EQ(listed.status, 0);
    // The disassembly reads the records too, also without the relocation section.
    EXPECT_EQ(list(file, {"-NOB", "-NORELOC", "-DISASSEMBLE"}).err, note);
    // With neither, no block past the end is read.
    EXPECT_EQ(list(file, {"-NOB", "-NORELOC"}).err, "");
}

// A whole file gets no note, though the imported names window (8092 bytes)
// and the 256 bytes read for a CodeView module name reach past its end.
TEST(CutFile, NoNoteForAWholeFileAndItsFixedWindows) {
    ne_builder b = cut_dll();
    b.trailing(codeview_builder("NB07").subsection(module_subsection({{{1, 0x0000, 0x0010}}, "last.c", {}, {}})).build());
    const bytes file = b.build();
    ASSERT_LT(file.size(), 8092u);
    for (const auto& mode : MODES) {
        SCOPED_TRACE(testing::PrintToString(mode));
        const run_result result = list(file, mode);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
    }
    // The same with the banner: only the banner.
    EXPECT_EQ(list(file).err, BANNER);
}

// The note comes after the banner, names the file in its visible form, and
// is written once however many tables the file cuts.
TEST(CutFile, OneNoteAfterTheBanner) {
    const ne_image image = cut_dll().build_image();
    const bytes cut(image.file.begin(), image.file.begin() + image.ne_offset + ne::ne_header::SIZE + 4);
    const std::string note = cut_note(cut.size(), "entry table", "cut^Jfile.dll");
    EXPECT_EQ(list(cut, {}, "cut\nfile.dll").err, BANNER + note);
    EXPECT_EQ(list(cut, {"-EXPORTS"}, "cut\nfile.dll"),
              (run_result{";\n; cut^Jfile.dll\n", BANNER + note, 0}));
    EXPECT_EQ(list(cut, {"-DESCRIPTION"}, "cut\nfile.dll"), (run_result{"", note, 0}));
}

}  // namespace
}  // namespace nelist_test
