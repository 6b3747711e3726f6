#include "nepeek/imported_references.h"

#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "nepeek/referenced_imports.h"

namespace nepeek {

namespace {

// A bad offset or index is reported where the record is met, ahead of the
// section's heading, and the record is skipped.
bool check_imported_name_offset(report& run, std::uint16_t offset) {
    const ne::byte_view names = run.imported_names().view();
    auto length = names.u8(offset);
    if (length && std::uint32_t{offset} + *length + 1 <= names.size()) return true;
    run.out.str("   Bad imported name offset -- ").dec(offset).str("\n");
    return false;
}

bool check_module_index(report& run, std::uint16_t index) {
    if (index == 0 || index > run.exe().header().value.ne_cmod) {
        run.out.str("   Bad module index number -- ").dec(index).str("\n");
        return false;
    }
    return check_imported_name_offset(run, run.exe().module_name_offset(index));
}

// A record whose import is held already prints nothing and adds nothing:
// its text comes from its target type, module index and procedure word
// alone, since the tables and the import name tree do not change while the
// section runs, and so do its checks. So it is passed over at one step. A
// record that failed its checks is never held, and prints its line each
// time.
void add_record(report& run, referenced_imports& imports, ne::byte_view bytes) {
    ne::relocation_record record;
    ne::decode_relocation_record(bytes, record);
    const std::uint8_t target = record.target_type();
    if (target != ne::NR_IMPORT_ORDINAL && target != ne::NR_IMPORT_NAME) return;
    if (imports.holds(record)) return;
    if (!check_module_index(run, record.nr_mod())) return;
    if (target == ne::NR_IMPORT_NAME && !check_imported_name_offset(run, record.nr_proc())) return;
    imports.add(record);
}

// The blocks of relocation records already walked, by the position of their
// count word. Segments may point at one block, and walking it again would
// hold no new import and only write its check lines again: a file of
// thousands of segments sharing a block of failing records would write
// hundreds of millions of lines. The count is read from that position, so
// a block met again has the same records, count and all; a block that the
// file cut short ended the run the first time.
using walked_blocks = std::unordered_set<std::uint64_t>;

// The records of a segment are read as one block. Those the file holds whole
// are handled in order; then a block that the file cuts short ends the run
// where it ends, as a missing count word does.
void read_segment_imports(report& run, referenced_imports& imports, walked_blocks& walked,
                          const ne::segment_entry& segment) {
    const std::uint32_t length = segment.ns_cbseg != 0 ? segment.ns_cbseg : 0x10000u;
    const std::uint64_t count_at =
        std::uint64_t{ne::segment_file_offset(segment, run.exe().header().value.ne_align)} + length;
    if (!walked.insert(count_at).second) return;
    const ne::relocation_block block = run.exe().read_relocations(count_at);
    if (!block.count) {
        if (block.error != 0) run.end_unless_read(ne::table_state::read_failed, block.error);
        run.fatal_file("Unexpected EOF", nullptr);
    }
    constexpr std::size_t SIZE = ne::relocation_record::SIZE;
    const ne::byte_view records = block.records.held_view();
    for (std::size_t at = 0; at + SIZE <= records.size(); at += SIZE) {
        add_record(run, imports, ne::byte_view(records.data() + at, SIZE));
    }
    run.end_unless_read(block.records.state, block.records.error);
}

}  // namespace

void list_imported_references(report& run) {
    const ne::ne_header& h = run.exe().header().value;
    if (h.ne_exetyp == ne::NE_EXETYP_WINDOWS && (h.ne_flags & ne::NE_FLAGS_FAPI_OR_SELF_LOADING) != 0) {
        run.out.str("Imported references\n\n");
        run.out.str("   UNKNOWN -- THIS IS A SELF LOADING APPLICATION\n");
        return;
    }
    referenced_imports imports(run);
    walked_blocks walked;
    for (const ne::segment_entry& segment : run.exe().segments()) {
        if ((segment.ns_flags & ne::NS_RELOCINFO) == 0 || segment.ns_sector == 0) continue;
        read_segment_imports(run, imports, walked, segment);
    }
    if (imports.empty()) return;
    run.out.str("Imported references\n\n");
    imports.write_sorted();
}

}  // namespace nepeek
