// list_exports FILE: the names an NE executable exports, one a line, then its
// imports: "MODULE.ordinal name" by ordinal (the name when the library knows
// it for a system module), "MODULE name" by name.
#include <cstdio>
#include <iostream>

#include "io/input_file.h"
#include "neformat/builtin_names.h"
#include "neformat/image.h"
#include "neformat/name_table.h"
#include "neformat/signatures.h"

// The names of a name table after its first, which names the module.
void print_names(ne::byte_view table) {
    auto step = ne::read_name_table_entry(table, 0);
    while (step.kind == ne::name_step::entry) {
        step = ne::read_name_table_entry(table, step.next);
        if (step.kind == ne::name_step::entry) std::cout << step.entry.name.chars() << '\n';
    }
}

int main(int argc, char** argv) {
    if (argc != 2) return std::cerr << "usage: list_exports FILE\n", 2;
    auto file = io::disk_files().open_read(argv[1]);
    if (!file) return std::perror(argv[1]), 1;
    ne::image exe(*file, ne::new_header_rule::relocation_mark);
    if (exe.header().state != ne::table_state::whole || exe.header().value.ne_magic != ne::NE_SIGNATURE)
        return std::cerr << argv[1] << ": not an NE executable\n", 1;

    print_names(exe.resident_names(ne::resident_names_extent::table_size).held_view());
    print_names(exe.nonresident_names().held_view());
    for (std::uint16_t number = 1; number <= exe.segments().size(); ++number) {
        const ne::relocation_block block = exe.segment_relocations(number);
        ne::relocation_record r;
        for (std::size_t at = 0; ne::decode_relocation_record(block.records.held_view().tail(at), r); at += r.SIZE) {
            const std::string_view module = exe.imported_name(exe.module_name_offset(r.nr_mod()));
            if (r.target_type() == ne::NR_IMPORT_NAME) std::cout << module << ' ' << exe.imported_name(r.nr_proc()) << '\n';
            if (r.target_type() != ne::NR_IMPORT_ORDINAL) continue;
            const char* name = ne::builtin_import_name(module, r.nr_proc());
            std::cout << module << '.' << r.nr_proc() << (name ? " " : "") << (name ? name : "") << '\n';
        }
    }
}
