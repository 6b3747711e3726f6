#include "fuzz/seed_files.h"

#include <cstdint>

#include "neformat/signatures.h"

namespace nelist_fuzz {

namespace {

using namespace nebuild;

// A library with a bit of everything: both name tables, a description,
// imports by ordinal and by name, chained and additive relocations.
bytes everyday_library() {
    ne_builder b;
    b.dll("SAMPLE").description("Sample library").flags(0x0002 | 0x0020);
    std::uint16_t get_version = b.imported_name("GetVersion");
    b.module_ref("KERNEL").module_ref("user");

    segment code = code_segment(0x40, 0x90);
    code.word(0x10, 0x0020).word(0x20, 0xFFFF).word(0x30, 0xFFFF).word(0x34, 0x0000).word(0x38, 0xFFFF);
    code.reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x10, 1, 5))
        .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 0x30, 1, get_version))
        .reloc(additive(internal_fixed(ne::NR_STYPE_OFFSET, 0x34, 2, 0x0010)))
        .reloc(internal_movable(ne::NR_STYPE_SEGMENT, 0x38, 2));
    b.add_segment(code).add_segment(data_segment(0x20));
    b.autodata(2).start(1, 0x0000);
    b.fixed_entries(1, {{0x0000}, {0x0008}}).movable_entries({{1, 0x0020}});
    b.resident_name("WEP", 1).nonresident_name("SampleInit", 2).nonresident_name("SampleWork", 3);
    return b.build();
}

bytes plain_program() {
    return ne_builder().program("TEST").add_segment(code_segment(16)).start(1, 0).build();
}

// Every source type, additive and not, every target type, and chains.
bytes relocation_kinds() {
    ne_builder b;
    b.program("RELOCS").module_ref("doscalls").module_ref("VIOCALLS");
    std::uint16_t name = b.imported_name("VioWrtTTY");
    segment code = code_segment(0x200, 0xFF);
    std::uint16_t at = 0;
    for (std::uint8_t stype : {0, 1, 2, 3, 4, 5, 11, 13, 0x80}) {
        code.word(at, 0xFFFF).reloc(import_ordinal(stype, at, 1, stype));
        code.dword(static_cast<std::uint16_t>(at + 8), 0x12345678)
            .word(static_cast<std::uint16_t>(at + 12), 0x9ABC)
            .reloc(additive(import_name(stype, static_cast<std::uint16_t>(at + 8), 2, name)));
        at = static_cast<std::uint16_t>(at + 16);
    }
    // A chain of three locations, and one whose first link is location 0.
    code.word(0x120, 0x0130).word(0x130, 0x0140).word(0x140, 0xFFFF);
    code.reloc(internal_fixed(ne::NR_STYPE_OFFSET, 0x120, 200, 0x0044));
    code.word(0x150, 0x0000);
    code.reloc(internal_fixed(ne::NR_STYPE_FAR_POINTER, 0x150, 1, 0x0010));
    // Movable references with and without a name, and operating-system fixups.
    code.word(0x160, 0xFFFF).reloc(internal_movable(ne::NR_STYPE_FAR_POINTER, 0x160, 1));
    code.word(0x164, 0xFFFF).reloc(internal_movable(ne::NR_STYPE_FAR_POINTER, 0x164, 2));
    code.word(0x168, 0x016C).word(0x16C, 0xFFFF).reloc(os_fixup(ne::NR_STYPE_OFFSET, 0x168, 1));
    code.reloc(additive(os_fixup(ne::NR_STYPE_SEGMENT, 0x170, 2)));
    b.add_segment(code).add_segment(data_segment(0x10));
    b.autodata(2).start(1, 0x0010);
    b.movable_entries({{1, 0x0010}, {1, 0x0020}}).resident_name("NAMED", 1);
    return b.build();
}

// The __GP table of the segment that holds the entry of that name.
bytes gp_table() {
    ne_builder b;
    b.dll("GPLIB");
    segment data = data_segment(0x80);
    data.word(0x00, 0x0000).word(0x04, 0xFFFF).reloc(import_ordinal(ne::NR_STYPE_SEGMENT, 0x04, 1, 7));
    data.word(0x40, 0x0001).word(0x42, 0x0010).word(0x44, 0x0020).word(0x46, 0x0004);
    data.word(0x48, 0xFFFE).word(0x4A, 0x0030).word(0x4C, 0x0040).word(0x4E, 0x0008);
    b.module_ref("KERNEL").add_segment(code_segment(0x10)).add_segment(data);
    b.autodata(2).fixed_entries(2, {{0x0040}, {0x0000}});
    b.resident_name("__GP", 1).nonresident_name("DataStart", 2);
    return b.build();
}

// Bundles of every kind and the name-table cases: conflicts, ordinals past
// the slots, long and repeated-character names.
bytes entry_bundles() {
    ne_builder b;
    b.dll("ENTRIES").description("Entry bundles");
    b.add_segment(code_segment(0x100)).add_segment(data_segment(0x20));
    b.fixed_entries(1, {{0x0000}, {0x0010}}).unused_entries(3).fixed_entries(0xFE, {{0x0100}});
    b.movable_entries({{1, 0x0020}, {2, 0x0004}}).unused_entries(300).fixed_entries(1, {{0x0030}});
    b.nonresident_name("First", 1).nonresident_name("FirstAgain", 1);
    b.nonresident_name("Second", 2).nonresident_name("SecondAgain", 2);
    b.resident_name("SecondResident", 2).nonresident_name("Faraway", 5000).resident_name("FarawayToo", 4096);
    b.nonresident_name("AVeryLongExportedNameOfMoreThanThirtyCharacters", 7);
    b.resident_name("zzz", 8).nonresident_name("qq", 9);
    return b.build();
}

// An entry table of 4095 ordinals, the most that the slots hold.
bytes full_entry_table() {
    ne_builder b;
    b.dll("MANY").add_segment(code_segment(0x10));
    std::vector<fixed_entry> entries(4095);
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].offset = static_cast<std::uint16_t>(i);
    b.fixed_entries(1, entries);
    for (std::uint16_t ordinal : {1, 2, 100, 4095}) {
        b.nonresident_name("Export" + std::to_string(ordinal), ordinal);
    }
    b.resident_name("LastResident", 4094);
    return b.build();
}

// Segment kinds: data by any type bit, 32-bit, no data in the file, and an
// automatic data segment that does not begin with a zero word.
bytes segment_kinds() {
    ne_builder b;
    b.program("SEGS").align(0).flags(0x0040 | 0x0080);
    segment odd_data = code_segment(0x10, 0x11);
    odd_data.flags = 0x0006;
    segment wide = code_segment(0x20);
    wide.flags = ne::NS_32BIT;
    segment empty = data_segment(0);
    empty.no_file_data = true;
    empty.minalloc = 0x100;
    b.add_segment(code_segment(0x30)).add_segment(odd_data).add_segment(wide).add_segment(empty);
    b.autodata(2).start(1, 0x0004);
    return b.build();
}

bytes sector_aligned() {
    return ne_builder().dll("ALIGNED").align(9).exetyp(ne::NE_EXETYP_OS2)
        .add_segment(code_segment(0x300, 0xC3)).add_segment(data_segment(0x10))
        .autodata(2).fixed_entries(1, {{0x0000}}).resident_name("Entry", 1).build();
}

bytes with_signature(std::uint16_t magic, std::uint16_t segments) {
    ne_builder b;
    b.program("T");
    for (std::uint16_t i = 0; i < segments; ++i) b.add_segment(code_segment(4));
    b.patch_header([magic](ne::ne_header& h) { h.ne_magic = magic; });
    return b.build();
}

bytes dos_program() {
    return ne_builder().program("T").dos([](dos_header& d) { d.e_lfarlc = 0x1E; }).build();
}

// A DOS header as some toolchains still write it for NE files: no relocation
// table position and no page count, but a right e_lfanew.
bytes lfarlc_zero() {
    return ne_builder().dll("NOLFARLC").add_segment(code_segment(0x20)).fixed_entries(1, {{0x0004}})
        .resident_name("Exported", 1).dos([](dos_header& d) {
            d.e_lfarlc = 0;
            d.e_cp = 0;
        }).build();
}

bytes bare_header() {
    return ne_builder().bare().dll("BARE").add_segment(code_segment(0x20))
        .fixed_entries(1, {{0x0002}}).nonresident_name("BareExport", 1).build();
}

// The largest module count a header can give, far more than the file holds:
// every walk of the module references must still end.
bytes module_count_limit() {
    ne_builder b;
    b.program("MODULES").module_ref("KERNEL").add_segment(code_segment(0x10)).start(1, 0);
    b.patch_header([](ne::ne_header& h) { h.ne_cmod = 0xFFFF; });
    return b.build();
}

}  // namespace

std::vector<seed_file> seed_files() {
    return {
        {"everyday-library", everyday_library()},
        {"plain-program", plain_program()},
        {"relocation-kinds", relocation_kinds()},
        {"gp-table", gp_table()},
        {"entry-bundles", entry_bundles()},
        {"full-entry-table", full_entry_table()},
        {"segment-kinds", segment_kinds()},
        {"sector-aligned", sector_aligned()},
        {"no-segments", with_signature(ne::NE_SIGNATURE, 0)},
        {"signature-le", with_signature(ne::LE_SIGNATURE, 1)},
        {"signature-lx", with_signature(ne::LX_SIGNATURE, 1)},
        {"signature-w3", with_signature(ne::W3_SIGNATURE, 1)},
        {"signature-pe", with_signature(ne::PE_SIGNATURE, 1)},
        {"signature-unknown", with_signature(0x1234, 1)},
        {"dos-program", dos_program()},
        {"lfarlc-zero", lfarlc_zero()},
        {"bare-header", bare_header(), true},
        {"module-count-limit", module_count_limit()},
    };
}

}  // namespace nelist_fuzz
