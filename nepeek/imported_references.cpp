#include "nepeek/imported_references.h"

#include <array>
#include <string>

#include "common/console.h"
#include "nepeek/import_lookup.h"
#include "nepeek/names.h"

namespace nepeek {

namespace {

// A bad offset or index is reported where the record is met, ahead of the
// section's heading, and the record is skipped.
bool check_imported_name_offset(report& run, std::uint16_t offset) {
    const ne::byte_view names = run.image.import_names;
    auto length = names.u8(offset);
    if (length && std::uint32_t{offset} + *length + 1 <= names.size()) return true;
    run.out.str("   Bad imported name offset -- ").dec(offset).str("\n");
    return false;
}

bool check_module_index(report& run, std::uint16_t index) {
    if (index == 0 || index > run.image.header.ne_cmod) {
        run.out.str("   Bad module index number -- ").dec(index).str("\n");
        return false;
    }
    return check_imported_name_offset(run, run.image.module_name_offset(index));
}

void add_referenced_name(report& run, const std::string& text) {
    if (common::sym_find(run.session, run.referenced_name_tree, text.c_str()) != nullptr) return;
    common::sym_node* node = common::sym_make_node(run.session, text, nullptr);
    if (node == nullptr) common::mem_exhausted(run.session);
    common::sym_insert(run.session, node, &run.referenced_name_tree);
}

void add_import(report& run, const ne::relocation_record& record) {
    const std::uint8_t target = record.target_type();
    if (target != ne::NR_IMPORT_ORDINAL && target != ne::NR_IMPORT_NAME) return;
    if (!check_module_index(run, record.nr_mod())) return;
    const ne::byte_view names = run.image.import_names;
    if (target == ne::NR_IMPORT_NAME) {
        if (!check_imported_name_offset(run, record.nr_proc())) return;
        add_referenced_name(run, std::string(imported_name_at(names, record.nr_proc())));
        return;
    }
    const std::string_view module = imported_name_at(names, run.image.module_name_offset(record.nr_mod()));
    std::string text;
    if (const char* name = lookup_import_name(run, module, record.nr_proc())) {
        text = name;
        text += " (";
        text += module;
        text += '.';
        text += std::to_string(record.nr_proc());
        text += ')';
    } else {
        text = module;
        text += '.';
        text += std::to_string(record.nr_proc());
    }
    add_referenced_name(run, text);
}

void read_segment_imports(report& run, const ne::segment_entry& segment) {
    const std::uint32_t length = segment.ns_cbseg != 0 ? segment.ns_cbseg : 0x10000u;
    run.exe_seek(std::uint64_t{ne::segment_file_offset(segment, run.image.header.ne_align)} + length);
    std::array<std::uint8_t, 2> count_bytes{};
    run.exe_read(count_bytes.data(), count_bytes.size());
    const unsigned count = count_bytes[0] | count_bytes[1] << 8;
    std::array<std::uint8_t, 8> bytes{};
    ne::relocation_record record;
    for (unsigned i = 0; i < count; ++i) {
        run.exe_read(bytes.data(), bytes.size());
        ne::decode_relocation_record(ne::byte_view(bytes.data(), bytes.size()), record);
        add_import(run, record);
    }
}

void write_name(report& run, const common::sym_node* node, int) {
    run.out.str("   ").str(common::sym_key(node)).str("\n");
}

}  // namespace

void list_imported_references(report& run) {
    const ne::ne_header& h = run.image.header;
    if (h.ne_exetyp == ne::NE_EXETYP_WINDOWS && (h.ne_flags & ne::NE_FLAGS_FAPI_OR_SELF_LOADING) != 0) {
        run.out.str("Imported references\n\n");
        run.out.str("   UNKNOWN -- THIS IS A SELF LOADING APPLICATION\n");
        return;
    }
    for (std::uint16_t number = 1; number != 0 && number <= h.ne_cseg; ++number) {
        const ne::segment_entry segment = run.image.segment(number);
        if ((segment.ns_flags & ne::NS_RELOCINFO) == 0 || segment.ns_sector == 0) continue;
        read_segment_imports(run, segment);
    }
    if (run.referenced_name_tree == nullptr) return;
    run.out.str("Imported references\n\n");
    common::sym_walk<report>(run.referenced_name_tree, write_name, run, 0);
}

}  // namespace nepeek
