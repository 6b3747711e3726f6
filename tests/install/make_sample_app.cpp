// Writes a small Windows program that imports from the bundled sample DLL by
// ordinal (SAMPLE.2 and SAMPLE.3) and from KERNEL, so that an import names
// file made from the sample with -impmake names its imports when it is read
// back.
#include <iostream>

#include "tests/builder/ne_builder.h"

using namespace nebuild;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sample_app OUTPUT\n";
        return 1;
    }
    ne_builder b;
    b.program("SAMPLEAP").description("Sample program for the NE tools").flags(0x0002);
    b.module_ref("SAMPLE").module_ref("KERNEL");

    segment code = code_segment(0x20, 0x90);
    code.word(0x04, 0xFFFF).word(0x08, 0xFFFF).word(0x0C, 0xFFFF);
    code.reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x04, 1, 2))
        .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x08, 1, 3))
        .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x0C, 2, 5));
    b.add_segment(code);
    b.add_segment(data_segment(0x10));
    b.autodata(2).start(1, 0x0000);
    b.fixed_entries(1, {{0x0000}});

    return write_file(argv[1], b.build()) ? 0 : 1;
}
