// list_exports FILE: the names an NE executable exports, one a line, then its
// imports: "MODULE.ordinal name" by ordinal (the name when the library knows
// it for a system module), "MODULE name" by name.
#include <cstdio>
#include <iostream>
#include <string_view>

#include "io/input_file.h"
#include "neformat/builtin_names.h"
#include "neformat/image.h"
#include "neformat/name_table.h"
#include "neformat/signatures.h"

// The names of a name table after its first, which names the module.
void print_names(ne::byte_view table) {
    for (auto step = ne::read_name_table_entry(table, 0); step.kind == ne::name_step::entry;) {
        step = ne::read_name_table_entry(table, step.next);
        if (step.kind == ne::name_step::entry) std::cout << step.entry.name.chars() << '\n';
    }
}

// The length-prefixed name at `offset` of the imported names table.
std::string_view imported_name(ne::image& exe, std::uint16_t offset) {
    ne::byte_view names = exe.imported_names(ne::imported_names_extent::to_next_table).held_view();
    auto name = names.slice(offset + 1u, names.u8(offset).value_or(0));
    return name ? name->chars() : "";
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: list_exports FILE\n";
        return 2;
    }
    auto file = io::disk_files().open_read(argv[1]);
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    // e_lfanew where the DOS header marks it, else wherever it points.
    auto rule = ne::new_header_rule::relocation_mark;
    if (!ne::image(*file, rule).new_header().found()) rule = ne::new_header_rule::trust_lfanew;
    ne::image exe(*file, rule);
    const ne::ne_header& header = exe.header().value;
    if (exe.header().state != ne::table_state::whole || header.ne_magic != ne::NE_SIGNATURE) {
        std::cerr << argv[1] << ": not an NE executable\n";
        return 1;
    }

    print_names(exe.resident_names(ne::resident_names_extent::table_size).held_view());
    print_names(exe.nonresident_names().held_view());
    for (const ne::segment_entry& segment : exe.segments()) {
        if (!(segment.ns_flags & ne::NS_RELOCINFO)) continue;
        // The records follow the segment's data; a length of 0 stands for 64 KB.
        std::uint64_t records_at = std::uint64_t{ne::segment_file_offset(segment, header.ne_align)} +
                                   (segment.ns_cbseg != 0 ? segment.ns_cbseg : 0x10000);
        const ne::relocation_block block = exe.read_relocations(records_at);  // kept: the view is into it
        const ne::byte_view records = block.records.held_view();
        ne::relocation_record r;
        for (std::size_t at = 0; ne::decode_relocation_record(records.tail(at), r); at += r.SIZE) {
            std::string_view module = imported_name(exe, exe.module_name_offset(r.nr_mod()));
            if (r.target_type() == ne::NR_IMPORT_ORDINAL) {
                const char* name = ne::builtin_import_name(module, r.nr_proc());
                std::cout << module << '.' << r.nr_proc();
                if (name) std::cout << ' ' << name;
                std::cout << '\n';
            } else if (r.target_type() == ne::NR_IMPORT_NAME) {
                std::cout << module << ' ' << imported_name(exe, r.nr_proc()) << '\n';
            }
        }
    }
}
