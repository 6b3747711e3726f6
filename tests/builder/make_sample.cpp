// Writes the bundled samples: a small Windows DLL with code and data segments,
// exports named in both name tables, imports by ordinal and by name, chained
// and additive relocations, a version resource, and CodeView symbols; and,
// when a second name is given, a program that calls the DLL and the system
// modules by ordinal; when a third is given, a DLL whose DOS header leaves
// e_lfarlc and e_cp at 0 with its NE header at e_lfanew, as today's
// toolchains write them.
#include <iostream>
#include <tuple>

#include "tests/builder/codeview_builder.h"
#include "tests/builder/ne_builder.h"
#include "tests/builder/resource_builder.h"

using namespace nebuild;

namespace {

// Imports SampleInit and SampleWork of the DLL by ordinal, two KERNEL
// functions and one of USER by ordinal, and one of USER by name.
bytes sample_program() {
    ne_builder b;
    b.program("SAMPLEAP").exetyp(2).flags(0x0002);
    b.module_ref("KERNEL").module_ref("USER").module_ref("SAMPLE");
    const std::uint16_t post_quit = b.imported_name("PostQuitMessage");
    segment code = code_segment(0x30, 0x90);
    code.reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 1, 3))
        .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x04, 1, 5))
        .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x08, 2, 1))
        .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0x0C, 2, post_quit))
        .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x10, 3, 2))
        .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x14, 3, 3));
    b.add_segment(code);
    b.add_segment(data_segment(0x100));
    b.autodata(2).start(1, 0x0020);
    b.patch_header([](ne::ne_header& h) {
        h.ne_sssp = 0x00020100;
        h.ne_heap = 0x0400;
        h.ne_stack = 0x1000;
    });
    return b.build();
}

// Its exports are all in the resident name table, as in such libraries; one
// of them begins with a digit.
bytes sample_lfanew_dll() {
    ne_builder b;
    b.dll("SAMPLELF").description("Sample library with e_lfarlc 0").flags(0x0002 | 0x0020);
    b.module_ref("KERNEL");
    segment code = code_segment(0x20, 0x90);
    code.word(0x10, 0xFFFF).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x10, 1, 3));
    b.add_segment(code);
    b.add_segment(data_segment(0x10));
    b.autodata(2).start(1, 0x0000);
    b.fixed_entries(1, {{0x0000}, {0x0008}, {0x0018}});
    b.resident_name("WEP", 1).resident_name("LfOpen", 2).resident_name("3DFXInit", 3);
    b.dos([](dos_header& d) {
        d.e_lfarlc = 0;
        d.e_cp = 0;
    });
    return b.build();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::cerr << "usage: make_sample DLL [PROGRAM [LFANEW_DLL]]\n";
        return 1;
    }
    if (argc >= 3 && !write_file(argv[2], sample_program())) return 1;
    if (argc == 4 && !write_file(argv[3], sample_lfanew_dll())) return 1;
    ne_builder b;
    b.dll("SAMPLE").description("Sample library for the NE tools").flags(0x0002 | 0x0020);
    std::uint16_t get_version = b.imported_name("GetVersion");
    b.module_ref("KERNEL").module_ref("user");

    segment code = code_segment(0x40, 0x90);
    code.word(0x10, 0x0020).word(0x20, 0xFFFF).word(0x30, 0xFFFF).word(0x34, 0x0000);
    code.reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x10, 1, 5))
        .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0x30, 1, get_version))
        .reloc(additive(internal_fixed(ne::NR_STYPE_OFFSET, 0x34, 2, 0x0010)))
        .reloc(internal_movable(ne::NR_STYPE_SEGMENT, 0x38, 2));
    code.word(0x38, 0xFFFF);
    b.add_segment(code);
    b.add_segment(data_segment(0x20));
    b.autodata(2).start(1, 0x0000);

    b.fixed_entries(1, {{0x0000}, {0x0008}}).movable_entries({{1, 0x0020}});
    b.resident_name("WEP", 1).nonresident_name("SampleInit", 2).nonresident_name("SampleWork", 3);

    version_description version;
    version.file_version = {1, 0, 0, 1};
    version.product_version = {1, 0, 0, 0};
    version.languages = {{"040904E4",
                          {{"CompanyName", "NE tools"},
                           {"FileDescription", "Sample library for the NE tools"},
                           {"FileVersion", "1.0.0.1"},
                           {"InternalName", "SAMPLE"},
                           {"OriginalFilename", "SAMPLE.DLL"},
                           {"ProductVersion", "1.0"}}}};
    windows_resources resources;
    resources.add({ne::RT_VERSION, 1, version_resource(version)});
    resources.add_to(b);

    codeview_builder cv("NB09");
    cv_older_module module;
    module.segment = 1;
    module.size = 0x0040;
    module.name = "sample.c";
    cv.subsection(older_module_subsection(module));
    std::vector<cv_public> publics;
    for (auto [segment, offset, type, name] :
         {std::tuple{1, 0x0000, 0x0000, "WEP"}, std::tuple{1, 0x0008, 0x0081, "SampleInit"},
          std::tuple{1, 0x0020, 0x00C0, "SampleWork"}, std::tuple{2, 0x0000, 0x0085, "_counter"}}) {
        cv_public p;
        p.segment = static_cast<std::uint16_t>(segment);
        p.offset = static_cast<std::uint16_t>(offset);
        p.type = static_cast<std::uint16_t>(type);
        p.name = name;
        publics.push_back(p);
    }
    cv.subsection(publics_subsection(publics));
    b.trailing(cv.build());

    return write_file(argv[1], b.build()) ? 0 : 1;
}
