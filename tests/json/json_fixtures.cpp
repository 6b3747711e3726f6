/*
 * Builds the JSON tests' input files in memory: executables that are cut short, contradict their
 * own headers or carry unusual contents, and a text file under an executable's name. Where a
 * builder is used, it lays out the file and the damage is a patched field, a cut table or bytes
 * dropped at the end. The functions share no state, and damaged_fixtures runs them anew at each
 * call.
 */
#include "tests/json/json_fixtures.h"

#include "tests/builder/codeview_builder.h"
#include "tests/builder/extender_builder.h"
#include "tests/builder/resource_builder.h"

namespace json_test {

namespace {

using namespace nebuild;

// A library with every table, whose relocation records end the file.
bytes records_cut_by_the_end() {
    ne_builder b;
    b.dll("CUT").description("Cut library").module_ref("KERNEL").module_ref("USER");
    b.add_segment(code_segment(0x20, 0x90)
                      .word(0x10, 0xFFFF)
                      .word(0x18, 0xFFFF)
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x10, 1, 5))
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0x18, 2, b.imported_name("MessageBox"))));
    b.fixed_entries(1, {{0x0000}, {0x0008}});
    b.resident_name("First", 1).nonresident_name("Second", 2);
    // Relocation records are eight bytes long, so dropping four leaves the second without its
    // module index and name offset. This needs the records to be the last thing in the file.
    const bytes file = b.build();
    return bytes(file.begin(), file.end() - 4);
}

// Module indexes outside the module reference table, and a chain that loops.
bytes module_index_outside() {
    ne_builder b;
    b.program("TEST").module_ref("kernel");
    // Module indexes count from 1 and there is one module, so 2 and 0xFFFF both name none. The
    // third record's chain goes from 0x10 to 0x20 and back, never reaching the 0xFFFF that ends a
    // chain.
    b.add_segment(code_segment(0x40, 0xFF)
                      .reloc(import_ordinal(ne::NR_STYPE_OFFSET, 0x00, 2, 6))
                      .reloc(import_ordinal(ne::NR_STYPE_OFFSET, 0x04, 0xFFFF, 7))
                      .reloc(import_ordinal(ne::NR_STYPE_OFFSET, 0x10, 1, 1))
                      .word(0x10, 0x0020)
                      .word(0x20, 0x0010));
    return b.build();
}

bytes entry_table_without_terminator() {
    ne_builder b;
    // The bundle announces 2 entries in segment 1. The first is whole, with offset 0x0010; the
    // second stops after the low offset byte 0x20, so its high byte is missing as well as the
    // closing zero count.
    b.dll("CUT").add_segment(code_segment(16)).entry_table_bytes({2, 1, 1, 0x10, 0x00, 1, 0x20});
    return b.build();
}

// The header places the segment table past the file's end.
bytes segment_table_cut() {
    ne_builder b;
    b.program("APP").module_ref("KERNEL").add_segment(code_segment(16)).add_segment(data_segment(16));
    // Only the count changes: 4000 entries of eight bytes ask for 32000 bytes, far more than the
    // file holds.
    b.patch_header([](ne::ne_header& h) { h.ne_cseg = 4000; });
    return b.build();
}

bytes resource_table_ending_inside_a_record() {
    ne_builder b;
    b.dll("RES").add_segment(code_segment(16));
    windows_resources resources;
    resources.add({ne::RT_RCDATA, 1, bytes(8, 0x41)}).add({ne::RT_RCDATA, 2, bytes(8, 0x42)});
    // Both resources share one type: 2 bytes of alignment shift, an 8-byte type header, the first
    // 12-byte record and half of the second are kept.
    resources.cut_table(2 + 8 + 12 + 6);
    resources.add_to(b);
    return b.build();
}

// A font: resources without segments.
bytes font_without_segments() {
    ne_builder b;
    b.dll("FONT").description("FONTRES 100,96,96 : Test font");
    windows_resources resources;
    resources.add({ne::RT_FONT, 1, bytes(16, 0)});
    resources.add_to(b);
    return b.build();
}

bytes linear_executable() {
    ne_builder b;
    b.program("VXD").add_segment(code_segment(16));
    // Stored low byte first, 0x454C is the letters LE; the other fields stay as built.
    b.patch_header([](ne::ne_header& h) { h.ne_magic = 0x454C; });
    return b.build();
}

// A DOS program: no new header.
bytes dos_program() {
    bytes file(0x40, 0);
    file[0] = 'M';
    file[1] = 'Z';
    return file;
}

// Names holding control characters and bytes from 0x80 up.
bytes odd_names() {
    ne_builder b;
    b.dll("ODD\x01\xE9").description("Caf\xE9 \"quoted\" \\ tab\there").module_ref("K\x7F\xFF");
    b.add_segment(code_segment(0x10, 0x90).word(0x00, 0xFFFF).reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0x00, 1, b.imported_name("N\n\xC3"))));
    b.fixed_entries(1, {{0x0000}});
    b.resident_name("Line\nEnd", 1);
    return b.build();
}

// CodeView whose directory the base header places past the file's end.
bytes codeview_directory_cut() {
    ne_builder b;
    b.program("CVCUT").add_segment(code_segment(16));
    b.trailing(codeview_builder("NB09")
                   .subsection(older_module_subsection({1, 0, 0x10, "a.c", {}}))
                   .directory_offset(0x10000000)
                   .build());
    return b.build();
}

// A program bound with the extender's stub: its block's texts and two
// bound DLLs.
bytes bound_program() {
    dos_stub stub;
    stub.block = block_in_layout(CFG_C5).version(0x100, "2.1").switches(0x180, "-X -Y");
    // This label has to be the one passed with the program to ne() below.
    stub.new_header = to_part("app");
    dll_directory directory;
    directory.entries = {{"DOSCALLS", raw_value(0x1200)}, {"vio", raw_value(0x3400)}};
    ne_builder app;
    app.program("BOUNDAPP").add_segment(code_segment(0x300));
    extender_builder b;
    b.stub(stub).p2({}).directory(directory).ne(app, "app");
    return b.build().file;
}

}  // namespace

// The tests find the files by these names and compare the number of entries with their own list of
// cases, so a new fixture needs a case there too.
std::vector<fixture> damaged_fixtures() {
    return {
        {"records-cut.dll", records_cut_by_the_end()},
        {"module-index-outside.exe", module_index_outside()},
        {"entries-cut.dll", entry_table_without_terminator()},
        {"segment-table-cut.exe", segment_table_cut()},
        {"resource-table-cut.dll", resource_table_ending_inside_a_record()},
        {"font.dll", font_without_segments()},
        {"linear.exe", linear_executable()},
        {"dos.exe", dos_program()},
        {"not-an-exe.exe", {'h', 'e', 'l', 'l', 'o', '\n'}},
        {"odd-names.dll", odd_names()},
        {"codeview-cut.exe", codeview_directory_cut()},
        {"bound.exe", bound_program()},
    };
}

}  // namespace json_test
