/*
 * Builds sample bound programs in memory for a fuzz run and returns them under names.
 * bound_program turns one bound_description into a file, adding the DOS stub, optional symbols,
 * the extender image, the DLL directory, the DLLs and the application in that order. Parts refer
 * to each other by text labels such as "app" and "dll0", so a label given to to_part must match
 * the one its part is added under.
 */
#include <string>

#include "fuzz/nepeek_seed_files.h"
#include "neformat/records.h"
#include "tests/builder/extender_builder.h"

namespace nepeek_fuzz {

namespace {

using namespace nebuild;

// The block of the bind stub, with its version and switches behind it.
config_block bind_stub_block(std::uint16_t layout, const std::string& version, const std::string& switches) {
    return block_in_layout(layout).version(0x220, version).switches(0x240, switches);
}

dos_stub stub_with(std::optional<config_block> block) {
    dos_stub s;
    s.block = std::move(block);
    s.load_module = bytes(0x20, 0);
    s.new_header = to_part("app");
    return s;
}

// A bound DLL, its first segment starting with a block or not.
ne_builder bound_dll(const std::string& name, bool with_block) {
    ne_builder b;
    b.dll(name).add_segment(with_block ? config_segment(block_in_layout(CFG_C4)) : code_segment(0x10));
    b.fixed_entries(1, {{0x0000}}).resident_name("Entry", 1);
    return b;
}

// The program: imports by ordinal from a bound DLL and from the system.
ne_builder bound_application(std::optional<config_block> block = {}) {
    ne_builder b;
    b.program("BOUNDAPP").exetyp(ne::NE_EXETYP_OS2).flags(0x0201).autodata(2).start(1, 0);
    // Relocations name modules by their place in this list, counted from 1: 2, 1 below is ordinal
    // 1 of MYDLL, which bound_dll exports as Entry. Reordering the two calls would redirect both
    // imports.
    b.module_ref("DOSCALLS").module_ref("MYDLL");
    segment code = block ? config_segment(*block) : code_segment(0x20);
    code.reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 1, 5))
        .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x04, 2, 1));
    // This order makes the code segment 1 and the data segment 2, as start(1, 0) and autodata(2)
    // above expect.
    b.add_segment(code).add_segment(data_segment(0x10));
    return b;
}

struct bound_description {
    std::optional<config_block> stub_block;
    bool symbols = true;
    bool appended = false;  // the directory in the extender's appended region
    // The directory spells "mydll" in lower case where the application's reference has capitals,
    // and "ab" is a DLL the application does not import.
    std::vector<std::string> dlls = {"DOSCALLS", "mydll", "ab"};
    bool dll_blocks = false;
    std::optional<config_block> application_block;
};

bytes bound_program(const bound_description& d) {
    extender_builder b;
    b.stub(stub_with(d.stub_block));
    if (d.symbols) {
        sym1_block symbols;
        symbols.symbols = bytes(0x30, 0x53);
        // The count equals the four raw bytes added right behind the block, so change both
        // together.
        symbols.further_size = 4;
        b.sym1(symbols).raw(bytes(4, 0));
    }
    // The extender's image; an appended region (here an image with a block
    // of its own) puts the directory behind the region.
    p2_image extender;
    extender.body = bytes(0x40, 0x90);
    if (d.appended) {
        extender.appended = to_part("region");
        p3_image region;
        region.block = bind_stub_block(CFG_C5, "region", "-R");
        b.p2(extender).p3(region, "region");
    } else {
        b.p2(extender);
    }
    dll_directory directory;
    for (std::size_t i = 0; i < d.dlls.size(); ++i) {
        // Entry i points to the label the second loop gives DLL i; an empty list still yields a
        // directory, with no entries.
        directory.entries.push_back({d.dlls[i], to_part("dll" + std::to_string(i))});
    }
    b.directory(directory, "dir");
    for (std::size_t i = 0; i < d.dlls.size(); ++i) {
        b.ne(bound_dll(d.dlls[i], d.dll_blocks), "dll" + std::to_string(i));
    }
    b.ne(bound_application(d.application_block), "app");
    return b.build().file;
}

}  // namespace

std::vector<seed_file> bound_program_seed_files() {
    // Each variant below except block_in_application copies this description and changes a few
    // fields, so an edit here reaches them too.
    bound_description plain;
    plain.stub_block = bind_stub_block(CFG_C5, "2.10 of the bind stub", "-MINMEM 64 -SWAP");
    bound_description dll_blocks = plain;
    dll_blocks.dll_blocks = true;
    dll_blocks.application_block = block_in_layout(CFG_C3);
    bound_description appended = plain;
    appended.appended = true;
    bound_description no_symbols = plain;
    no_symbols.symbols = false;
    no_symbols.stub_block = bind_stub_block(CFG_C4, "", "");
    bound_description older = plain;
    older.stub_block = bind_stub_block(CFG_C3, "1.0", std::string(600, 'S'));
    bound_description no_dlls = plain;
    no_dlls.dlls.clear();
    bound_description other_product = plain;
    other_product.stub_block->product = 0x4150;  // "PA"
    // Starts from the defaults, so the stub has no block and the only one in the file is in the
    // application.
    bound_description block_in_application;
    block_in_application.application_block = block_in_layout(CFG_C5).version(0x40, "3.0").switches(0x60, "-X");
    bound_description based = plain;
    based.stub_block->base = 0x100;
    return {
        {"bound-program", bound_program(plain)},
        {"bound-dll-blocks", bound_program(dll_blocks)},
        {"bound-appended-region", bound_program(appended)},
        {"bound-c4-no-symbols", bound_program(no_symbols)},
        {"bound-c3-long-switches", bound_program(older)},
        {"bound-no-dlls", bound_program(no_dlls)},
        {"bound-other-product", bound_program(other_product)},
        {"bound-block-in-application", bound_program(block_in_application)},
        {"bound-c5-base", bound_program(based)},
    };
}

}  // namespace nepeek_fuzz
