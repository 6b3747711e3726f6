#include "nepeek/imported_references.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "cmdline/console.h"
#include "nepeek/import_lookup.h"
#include "nepeek/names.h"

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

void add_referenced_name(report& run, const std::string& text) {
    if (cmdline::sym_find(run.session, run.referenced_name_tree, text.c_str()) != nullptr) return;
    cmdline::sym_insert(run.session, cmdline::sym_make_node(run.session, text), &run.referenced_name_tree);
}

// Adds the text of an import record; false when the record is not an import
// or fails its checks.
bool add_import(report& run, const ne::relocation_record& record) {
    const std::uint8_t target = record.target_type();
    if (target != ne::NR_IMPORT_ORDINAL && target != ne::NR_IMPORT_NAME) return false;
    if (!check_module_index(run, record.nr_mod())) return false;
    const ne::byte_view names = run.imported_names().view();
    if (target == ne::NR_IMPORT_NAME) {
        if (!check_imported_name_offset(run, record.nr_proc())) return false;
        add_referenced_name(run, std::string(imported_name_at(names, record.nr_proc())));
        return true;
    }
    const std::string_view module = imported_name_at(names, run.exe().module_name_offset(record.nr_mod()));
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
    return true;
}

// The import records whose texts are already in the tree. The segments of a
// program refer to the same imports again and again, and a record met before
// prints nothing and adds nothing: its text comes from its target type,
// module index and procedure word alone, since the tables and the import
// name tree do not change while the section runs. So it is passed over
// without forming its text and searching the tree for it. A record that
// failed its checks is never kept, and prints its line each time. Every
// record kept is kept for the rest of the section (an open-addressing set,
// at most half full), so that a file whose segments repeat thousands of
// distinct imports in blocks of their own costs one step per record, not one
// tree search; the set holds one key per distinct import, beside its tree
// node.
class added_imports {
public:
    static std::uint64_t key(const ne::relocation_record& record) {
        return std::uint64_t{1} << 40 | std::uint64_t{record.target_type()} << 32 |
               std::uint64_t{record.nr_mod()} << 16 | record.nr_proc();
    }
    bool contains(std::uint64_t k) const {
        for (std::size_t i = slot_of(k);; i = (i + 1) & mask()) {
            if (slots_[i] == k) return true;
            if (slots_[i] == 0) return false;
        }
    }
    void remember(std::uint64_t k) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        place(k);
        ++count_;
    }

private:
    std::size_t mask() const { return slots_.size() - 1; }
    // Multiplying by 2^64 / golden ratio spreads the keys of neighbouring
    // ordinals and name offsets evenly over the slots.
    std::size_t slot_of(std::uint64_t k) const {
        return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15u) >> 32) & mask();
    }
    void place(std::uint64_t k) {
        std::size_t i = slot_of(k);
        while (slots_[i] != 0) i = (i + 1) & mask();
        slots_[i] = k;
    }
    void grow() {
        std::vector<std::uint64_t> old(slots_.size() * 2, 0);
        old.swap(slots_);
        for (std::uint64_t k : old) {
            if (k != 0) place(k);
        }
    }

    std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(1024, 0);  // 0: empty
    std::size_t count_ = 0;
};

void add_record(report& run, added_imports& added, ne::byte_view bytes) {
    ne::relocation_record record;
    ne::decode_relocation_record(bytes, record);
    const std::uint8_t target = record.target_type();
    if (target != ne::NR_IMPORT_ORDINAL && target != ne::NR_IMPORT_NAME) return;
    const std::uint64_t k = added_imports::key(record);
    if (added.contains(k)) return;
    if (add_import(run, record)) added.remember(k);
}

// The blocks of relocation records already walked, by the position of their
// count word. Segments may point at one block, and walking it again would
// add nothing to the tree and only write its check lines again: a file of
// thousands of segments sharing a block of failing records would write
// hundreds of millions of lines. The count is read from that position, so
// a block met again has the same records, count and all; a block that the
// file cut short ended the run the first time.
using walked_blocks = std::unordered_set<std::uint64_t>;

// The records of a segment are read as one block. Those the file holds whole
// are handled in order; then a block that the file cuts short ends the run
// where it ends, as a missing count word does.
void read_segment_imports(report& run, added_imports& added, walked_blocks& walked,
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
        add_record(run, added, ne::byte_view(records.data() + at, SIZE));
    }
    run.end_unless_read(block.records.state, block.records.error);
}

// The tree is sorted and kept free of duplicates on the stored bytes; only
// the line shows control characters in their visible form.
void write_name(report& run, const cmdline::sym_node* node, int) {
    run.out.str("   ").name(node->key).str("\n");
}

}  // namespace

void list_imported_references(report& run) {
    const ne::ne_header& h = run.exe().header().value;
    if (h.ne_exetyp == ne::NE_EXETYP_WINDOWS && (h.ne_flags & ne::NE_FLAGS_FAPI_OR_SELF_LOADING) != 0) {
        run.out.str("Imported references\n\n");
        run.out.str("   UNKNOWN -- THIS IS A SELF LOADING APPLICATION\n");
        return;
    }
    added_imports added;
    walked_blocks walked;
    for (const ne::segment_entry& segment : run.exe().segments()) {
        if ((segment.ns_flags & ne::NS_RELOCINFO) == 0 || segment.ns_sector == 0) continue;
        read_segment_imports(run, added, walked, segment);
    }
    if (run.referenced_name_tree == nullptr) return;
    run.out.str("Imported references\n\n");
    cmdline::sym_walk<report>(run.referenced_name_tree, write_name, run, 0);
}

}  // namespace nepeek
