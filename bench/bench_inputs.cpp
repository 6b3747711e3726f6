#include "bench/bench_inputs.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "tests/builder/codeview_builder.h"

namespace ne_bench {

namespace {

using namespace nebuild;

constexpr std::uint16_t SEGMENT_BYTES = 0xFFFF;   // the largest ns_cbseg below 64 KB
constexpr unsigned RECORDS_PER_SEGMENT = 8191;    // the most records a segment may have
constexpr std::uint16_t RECORD_STEP = 8;

std::string numbered(const char* stem, unsigned n) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%04u", stem, n);
    return text;
}

// Record k fixes up location 8k; the kinds of target and of source rotate so
// that every line form of the section is written. A non-additive record's
// chain ends at its own location.
segment relocated_segment(std::uint16_t procedure_name) {
    segment s = code_segment(SEGMENT_BYTES, 0x90);
    for (unsigned k = 0; k < RECORDS_PER_SEGMENT; ++k) {
        auto at = static_cast<std::uint16_t>(k * RECORD_STEP);
        relocation r;
        switch (k % 5) {
        case 0: r = import_ordinal(ne::NR_STYPE_FAR_POINTER, at, 1, static_cast<std::uint16_t>(k)); break;
        case 1: r = import_name(ne::NR_STYPE_FAR_POINTER, at, 2, procedure_name); break;
        case 2: r = internal_fixed(ne::NR_STYPE_OFFSET, at, 1, static_cast<std::uint16_t>(k)); break;
        case 3: r = internal_movable(ne::NR_STYPE_SEGMENT, at, static_cast<std::uint16_t>(1 + k % 2)); break;
        default: r = additive(import_ordinal(ne::NR_STYPE_OFFSET, at, 3, 100)); break;
        }
        s.word(at, r.flags & ne::NR_ADDITIVE ? static_cast<std::uint16_t>(k) : 0xFFFF);
        s.reloc(r);
    }
    return s;
}

// Segments of the imports programs: a record every 8 bytes.
constexpr unsigned IMPORTS_PER_SEGMENT = 2500;
constexpr std::size_t IMPORT_SEGMENT_BYTES = IMPORTS_PER_SEGMENT * RECORD_STEP;

// The system modules with built-in names first, then the program's own DLLs.
std::string imported_module(unsigned m) {
    static constexpr const char* SYSTEM_MODULES[] = {
        "DOSCALLS", "FKA",     "HELPMGR", "KBDCALLS", "MONCALLS", "MOUCALLS", "MSG",    "NAMPIPES",
        "NLS",      "OS2SM",   "PMGPI",   "PMGRE",    "PMPIC",    "PMSHAPI",  "PMSPL",  "PMVIOP",
        "PMWIN",    "QUECALLS", "SESMGR", "VIOCALLS", "USER",     "GDI",      "KERNEL",
    };
    if (m <= std::size(SYSTEM_MODULES)) return SYSTEM_MODULES[m - 1];
    char name[16];
    std::snprintf(name, sizeof name, "LIB%03u", m);  // LIB024 to LIB100
    return name;
}

// Six characters, distinct even ignoring letter case: a capital and a small
// letter, then the rest of the number in four digits.
std::string imported_procedure(unsigned n) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%c%04u", 'A' + n % 26, 'a' + n / 26 % 26, n / (26 * 26));
    return name;
}

// Module m of many_imports_program: 254 characters, all alike but the last
// two, so that every comparison of two texts passes over a long prefix.
std::string long_module_name(unsigned m) {
    char number[8];
    std::snprintf(number, sizeof number, "%02u", m);
    return "MODULE" + std::string(246, '_') + number;
}

}  // namespace

bytes relocations_file(unsigned segments) {
    ne_builder b;
    b.dll("RELOCS").align(9).module_ref("KERNEL").module_ref("USER").module_ref("GDI");
    std::uint16_t procedure = b.imported_name("GetProcAddress");
    segment s = relocated_segment(procedure);
    for (unsigned i = 0; i < segments; ++i) b.add_segment(s);
    b.movable_entries({{1, 0x0000}, {1, 0x0010}}).resident_name("Named", 1);
    return b.build();
}

bytes exports_file(unsigned entries) {
    ne_builder b;
    b.dll("EXPORTS").description("Exports at the limit of the entry table");
    b.add_segment(code_segment(0x4000)).add_segment(data_segment(0x10)).autodata(2);
    std::vector<fixed_entry> fixed(entries);
    for (unsigned i = 0; i < entries; ++i) fixed[i].offset = static_cast<std::uint16_t>(i * 4);
    b.fixed_entries(1, fixed);
    for (unsigned ordinal = 1; ordinal <= entries; ++ordinal) {
        auto o = static_cast<std::uint16_t>(ordinal);
        if (ordinal % 2) {
            b.resident_name(numbered("ResidentExport", ordinal), o);
        } else {
            b.nonresident_name(numbered("NonresidentExport", ordinal), o);
        }
    }
    return b.build();
}

bytes codeview_file(unsigned symbol_bytes) {
    // Names of 21 characters make records of exactly 32 bytes.
    static constexpr std::uint16_t TYPES[] = {0x0081, 0x00C0, 0x0001, 0x0000, 0x0183};
    cv_global_publics globals;
    for (unsigned i = 0; i < symbol_bytes / 32; ++i) {
        globals.publics.push_back({static_cast<std::uint16_t>(1 + i % 2), static_cast<std::uint16_t>(i * 2),
                                   TYPES[i % 5], numbered("_global_symbol_00", i), {}});
    }
    bytes codeview = codeview_builder("NB07")
                         .subsection(module_subsection({{{1, 0, 0x4000}, {2, 0, 0x0010}}, "bench.c", {}, {}}))
                         .subsection(global_publics_subsection(globals))
                         .build();
    return ne_builder().dll("SYMBOLS").add_segment(code_segment(0x4000)).add_segment(data_segment(0x10))
        .autodata(2).trailing(codeview).build();
}

bytes small_file() {
    ne_builder b;
    b.dll("SMALL").description("A small library");
    segment code = code_segment(0x40, 0x90);
    code.word(0x10, 0xFFFF).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x10, 1, 5));
    b.module_ref("KERNEL").add_segment(code).add_segment(data_segment(0x20)).autodata(2);
    b.fixed_entries(1, {{0x0000}, {0x0008}}).resident_name("WEP", 1).nonresident_name("SmallWork", 2);
    return b.build();
}

bytes imports_program(unsigned imports) {
    ne_builder b;
    b.program("IMPORTS").description("A program with many distinct imports");
    for (unsigned m = 1; m <= IMPORTED_MODULES; ++m) b.module_ref(imported_module(m));
    segment s = code_segment(IMPORT_SEGMENT_BYTES, 0x90);
    for (unsigned i = 0; i < imports; ++i) {
        // Even records import by ordinal, odd ones by name; the n-th import of
        // each kind comes from module n % 100 + 1.
        const unsigned n = i / 2;
        const auto module = static_cast<std::uint16_t>(1 + n % IMPORTED_MODULES);
        const auto at = static_cast<std::uint16_t>(i % IMPORTS_PER_SEGMENT * RECORD_STEP);
        if (i % 2 == 0) {
            const auto ordinal = static_cast<std::uint16_t>(1 + n / IMPORTED_MODULES);
            s.reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, at, module, ordinal));
        } else {
            s.reloc(import_name(ne::NR_STYPE_FAR_POINTER, at, module, b.imported_name(imported_procedure(n))));
        }
        s.word(at, 0xFFFF);
        if (s.relocations.size() == IMPORTS_PER_SEGMENT || i + 1 == imports) {
            b.add_segment(s);
            s = code_segment(IMPORT_SEGMENT_BYTES, 0x90);
        }
    }
    return b.build();
}

bytes import_names_file(unsigned ordinals) {
    std::string text = "!\n!       Imports from the DLL files of the imports programs\n!\n\n";
    for (unsigned m = 1; m <= IMPORTED_MODULES; ++m) {
        const std::string module = imported_module(m);
        // Symbols in mixed case, as programmers write them: KernelProc3.
        std::string stem = module.substr(0, 1);
        for (char c : module.substr(1)) stem += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        for (unsigned ordinal = 1; ordinal <= ordinals; ++ordinal) {
            const std::string number = std::to_string(ordinal);
            text += "-IMPORT " + stem + "Proc" + number + "=" + module + "." + number + "\n";
        }
    }
    text += "\n\n";
    return bytes(text.begin(), text.end());
}

bytes many_imports_program() {
    ne_builder b;
    // Sectors of 512 bytes reach past the first megabyte.
    b.program("MANYIMPS").align(9).description("A program with a million distinct imports");
    for (unsigned m = 1; m <= MANY_IMPORTS_MODULES; ++m) b.module_ref(long_module_name(m));
    for (unsigned s = 0; s < MANY_IMPORTS_MODULES; ++s) {
        segment code = code_segment(0x10, 0x90);
        code.word(0, 0xFFFF);
        for (unsigned k = 0; k < MANY_IMPORTS_ORDINALS; ++k) {
            // Record k of each segment imports the same ordinal, scattered
            // over 1 to 65535 (an odd factor permutes the 16-bit values and
            // keeps 0 alone), each segment from another module.
            const auto ordinal = static_cast<std::uint16_t>((k + 1) * 40503u);
            const auto module = static_cast<std::uint16_t>(1 + (s + k) % MANY_IMPORTS_MODULES);
            code.reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, module, ordinal));
        }
        b.add_segment(code);
    }
    return b.build();
}

bytes shared_block_program(unsigned sharing) {
    constexpr unsigned SHIFT = 4;
    // The sector of the first segment does not change where anything lies,
    // so the file is laid out once to learn it and then again with it.
    auto describe = [sharing](std::uint16_t shared_sector) {
        ne_builder b;
        b.program("SHARED").align(SHIFT).module_ref("KERNEL");
        segment failing = code_segment(0x10, 0x90);
        for (unsigned k = 0; k < SHARED_RECORDS; ++k) {
            // Module indexes past the one module, and name offsets past the
            // imported names.
            const auto bad_index = static_cast<std::uint16_t>(2 + k % 60000);
            const auto bad_offset = static_cast<std::uint16_t>(0x8000 + k / 2);
            failing.reloc(k % 2 ? import_name(ne::NR_STYPE_FAR_POINTER, 0, 1, bad_offset)
                                : import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, bad_index, 1));
        }
        b.add_segment(failing);
        segment pointing = code_segment(0x10);
        pointing.no_file_data = true;
        pointing.flags = ne::NS_RELOCINFO;
        pointing.sector = shared_sector;
        for (unsigned i = 0; i < sharing; ++i) b.add_segment(pointing);
        return b;
    };
    const ne_image laid_out = describe(0).build_image();
    return describe(static_cast<std::uint16_t>(laid_out.segment_offsets[0] >> SHIFT)).build();
}

std::vector<bench_input> bench_inputs() {
    return {
        {"small.dll", small_file()},
        {"relocs-10x8191.dll", relocations_file(10)},
        {"relocs-40x8191.dll", relocations_file(40)},
        {"exports-1023.dll", exports_file(1023)},
        {"exports-4095.dll", exports_file(4095)},
        {"codeview-16320.dll", codeview_file(16320)},
        {"codeview-65280.dll", codeview_file(65280)},
        {"imports-2500.exe", imports_program(2500)},
        {"imports-10000.exe", imports_program(10000)},
        {"names-10000.imp", import_names_file(10000 / IMPORTED_MODULES)},
        {"many-imports-16x65535.exe", many_imports_program()},
        {"shared-8000x65535.exe", shared_block_program(8000)},
    };
}

}  // namespace ne_bench
