#include "fuzz/nepeek_seed_files.h"

#include <cstdint>

#include "neformat/records.h"
#include "tests/builder/resource_builder.h"
#include "tests/builder/resource_extract_builder.h"
#include "tests/builder/resource_text_builder.h"

namespace nepeek_fuzz {

namespace {

using namespace nebuild;

// A segment whose relocations import these ordinals of module `module`.
segment importing_segment(std::uint16_t module, std::initializer_list<std::uint16_t> ordinals) {
    segment code = code_segment(std::size_t{4} * ordinals.size() + 4);
    std::uint16_t at = 0;
    for (std::uint16_t ordinal : ordinals) {
        code.reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, at, module, ordinal));
        at = static_cast<std::uint16_t>(at + 4);
    }
    return code;
}

// An OS/2 PM program with every register line, importing by ordinal from
// three built-in modules and by name, twice over (the list has no repeats).
bytes os2_program() {
    ne_builder b;
    b.program("PMAPP").exetyp(ne::NE_EXETYP_OS2).flags(0x0302).autodata(3).start(1, 0x0010);
    b.patch_header([](ne::ne_header& h) {
        h.ne_heap = 0x8000;
        h.ne_stack = 0x1000;
        h.ne_sssp = 0x00030200;
    });
    b.module_ref("DOSCALLS").module_ref("VIOCALLS").module_ref("PMWIN");
    const std::uint16_t name = b.imported_name("WinQueryAnchorBlock");
    b.add_segment(importing_segment(1, {5, 137, 5, 200, 0}));
    b.add_segment(importing_segment(3, {1, 2, 700})
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0x10, 3, name))
                      .reloc(import_ordinal(ne::NR_STYPE_SEGMENT, 0x10, 2, 19)));
    b.add_segment(data_segment(0x20));
    return b.build();
}

// A family application (FAPI) of OS/2, full screen, not loadable.
bytes family_program() {
    return ne_builder().program("FAPI").exetyp(ne::NE_EXETYP_OS2).flags(0x0B01 | 0x2000)
        .module_ref("DOSCALLS").add_segment(importing_segment(1, {3, 4}))
        .add_segment(data_segment(8)).autodata(2).build();
}

// A Windows program with the system modules and a DLL of its own.
bytes windows_program() {
    ne_builder b;
    b.program("WINAPP").exetyp(ne::NE_EXETYP_WINDOWS).flags(0x0002).autodata(2).start(1, 0);
    b.module_ref("KERNEL").module_ref("USER").module_ref("GDI").module_ref("MYDLL");
    const std::uint16_t name = b.imported_name("DoWork");
    b.add_segment(importing_segment(1, {1, 3, 30, 102}).reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0x14, 4, name)));
    b.add_segment(importing_segment(2, {1, 5, 41}));
    b.add_segment(importing_segment(4, {1, 2}));
    b.add_segment(data_segment(0x10));
    return b.build();
}

// A self-loading Windows program: no imported references are read.
bytes self_loading_program() {
    return ne_builder().program("SELFLOAD").exetyp(ne::NE_EXETYP_WINDOWS).flags(0x0800)
        .module_ref("KERNEL").add_segment(importing_segment(1, {1})).build();
}

// A library for -impmake: names in both tables, a description, an
// initialization routine run per process.
bytes library() {
    return ne_builder().dll("MYLIB").description("A library of names").flags(0x0004 | 0x0002)
        .exetyp(ne::NE_EXETYP_OS2).start(1, 0x0004).autodata(2)
        .add_segment(code_segment(0x20)).add_segment(data_segment(0x10))
        .fixed_entries(1, {{0x0000}, {0x0004}, {0x0008}}).movable_entries({{1, 0x0010}})
        .resident_name("First", 1).resident_name("$Odd?Name@", 2)
        .nonresident_name("Second", 3).nonresident_name("Fourth", 4).nonresident_name("Second", 4)
        .build();
}

// Relocations with module index 0, an index past ne_cmod, a module name
// offset outside the imported names table and a procedure name offset past it.
bytes bad_references() {
    ne_builder b;
    b.program("BADREFS").module_ref("DOSCALLS").module_ref_offset(0x60);
    segment code = code_segment(0x20);
    code.reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 0, 5))
        .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x04, 3, 5))
        .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x08, 2, 5))
        .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0x0C, 1, 0x4000))
        .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x10, 1, 5));
    b.add_segment(code);
    return b.build();
}

// No DOS new-header field: the NE header stands right behind a DOS image of
// 3 pages with 0x20 bytes in the last, at 0x420.
bytes behind_dos_image() {
    return ne_builder().program("BEHIND").module_ref("DOSCALLS").add_segment(importing_segment(1, {5}))
        .dos([](dos_header& d) {
            d.e_lfarlc = 0x1E;
            d.e_cp = 3;
            d.e_cblp = 0x20;
            d.stub.assign(0x420 - 64, 0);
        }).build();
}

// The entry table right after the imported names: their size is the gap
// between the two, whatever the last module name says.
bytes imported_names_bounded() {
    ne_builder b;
    b.program("BOUNDED").module_ref("DOSCALLS").module_ref("A_VERY_LONG_MODULE_NAME");
    b.add_segment(importing_segment(2, {1, 2}));
    b.patch_header([](ne::ne_header& h) { h.ne_enttab = static_cast<std::uint16_t>(h.ne_imptab + 12); });
    return b.build();
}

// A program that imports nothing and names nothing but itself.
bytes bare_minimum() {
    return ne_builder().program("M").exetyp(9).flags(0x0003).add_segment(code_segment(2)).build();
}

// A Windows library with a version resource in two languages and resources
// of named and integer types and ids.
bytes library_with_resources() {
    ne_builder b;
    b.dll("RESLIB").exetyp(ne::NE_EXETYP_WINDOWS).add_segment(code_segment(0x10));
    version_description version;
    version.file_version = {3, 10, 0, 103};
    version.languages = {{"040904E4", {{"CompanyName", "Fuzzed"}, {"FileVersion", "3.10"}}},
                         {"040704E4", {{"FileDescription", "Bibliothek"}, {"Empty", ""}}}};
    windows_resources resources;
    resources.add({ne::RT_VERSION, 1, version_resource(version)})
        .add({ne::RT_STRING, 7, bytes{5, 'H', 'e', 'l', 'l', 'o'}})
        .add({"MYTYPE", "MYNAME", bytes(0x11, 0x42)})
        .add({ne::RT_RCDATA, "DATA", bytes(3, 0)});
    resources.add_to(b);
    return b.build();
}

// An OS/2 program whose resources lie in segments of their own.
bytes os2_program_with_resources() {
    ne_builder b;
    b.program("OS2RES").exetyp(ne::NE_EXETYP_OS2).add_segment(code_segment(0x10));
    os2_resources resources;
    resources.add(ne::RT_MENU, 1, bytes(0x20, 0x4D)).add(ne::RT_STRING, 2, bytes(0x08, 0x53));
    resources.add_to(b);
    return b.build();
}

// A library with one resource of every text-like type, whose contents
// -resources decodes.
bytes library_with_text_resources() {
    ne_builder b;
    b.dll("TEXTRES").add_segment(code_segment(0x10));
    dialog_description dialog;
    dialog.style |= 0x40;  // DS_SETFONT
    dialog.caption = "About";
    dialog.controls = {{.id = 1, .control_class = std::uint8_t{0x80}, .text = std::string("OK")},
                       {.id = 2, .control_class = std::string("Meter"), .creation_data = {1, 2}}};
    windows_resources resources;
    resources.add({ne::RT_STRING, 2, string_block({{0, "Open"}, {3, "Close"}})})
        .add({ne::RT_MENU, 1, menu_resource({{{"&File", 0, 0, {{"&Open", 101}, {"E&xit", 102}}}, {"&Help", 301}}})})
        .add({ne::RT_DIALOG, "ABOUT", dialog_resource(dialog)})
        .add({ne::RT_ACCELERATOR, 1, accelerator_resource({{0x01, 0x70, 101}, {0x00, 'Q', 102}})})
        .add({ne::RT_NAMETABLE, 1, name_table_resource({{0x8004, 0x8001, "", "MAINMENU"}})});
    resources.add_to(b);
    return b.build();
}

bytes font_library() { return font_file("FONTS", {{1, "Serif", 10, 13}, {2, "Sans", 12, 16}}).build(); }

}  // namespace

std::vector<seed_file> report_seed_files() {
    return {
        {"os2-program", os2_program()},
        {"family-program", family_program()},
        {"windows-program", windows_program()},
        {"self-loading-program", self_loading_program()},
        {"library", library()},
        {"bad-references", bad_references()},
        {"behind-dos-image", behind_dos_image(), true},
        {"imported-names-bounded", imported_names_bounded()},
        {"bare-minimum", bare_minimum()},
        {"library-with-resources", library_with_resources()},
        {"os2-program-with-resources", os2_program_with_resources()},
        {"font-library", font_library()},
        {"library-with-text-resources", library_with_text_resources()},
        {"library-with-images", extract_sample_dll(make_extract_sample()).build()},
    };
}

}  // namespace nepeek_fuzz
