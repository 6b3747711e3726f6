/*
 * Writes the listing's segment and module reference sections and keeps the tables read from the
 * image in run.segments. list_segments has to come before has_null_segment, which looks up the
 * automatic data segment in the stored table and answers false while that is empty. Both get a
 * segment's file position from segment_data_offset.
 */
#include "nelist/segments.h"

#include "nelist/cut_file_note.h"
#include "nelist/imported_names.h"
#include "nelist/listing.h"

namespace nelist {

// Sector 0x12 with a unit of 0x200 gives 0x2400. The product wraps at 32 bits: sector 3 with a
// unit of -32768 gives 0xFFFE8000.
std::uint32_t segment_data_offset(const listing& run, const ne::segment_entry& segment) {
    // A negative sector unit (shift 15) multiplies as its 32-bit pattern would.
    return std::uint32_t{segment.ns_sector} * static_cast<std::uint32_t>(run.align_unit);
}

void list_segments(listing& run) {
    const std::uint16_t count = run.ne_hdr.ne_cseg;
    // Without segments not even the section heading is written.
    if (count == 0) return;
    const ne::table_bytes& table = run.checked(run.image().segment_table());
    if (table.state == ne::table_state::too_large) run.fail(1, "internal error");
    note_if_cut(run, table, "segment table");
    std::vector<ne::segment_entry>& segments = run.segments.segment_table;
    segments = run.image().segments();

    run.out.str("begin segtab\n");
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const ne::segment_entry& segment = segments[i];
        // Numbers start at 1, the same counting has_null_segment applies to ne_autodata.
        run.out.ch('\t').dec(static_cast<std::uint32_t>(i + 1));
        run.out.ch('\t').hex(segment_data_offset(run, segment));
        run.out.ch('\t').hex(segment.ns_cbseg, 4);
        // One set bit within the type mask is enough for DATA; CODE needs them all clear.
        run.out.str(segment.ns_flags & ne::NS_TYPE_MASK ? "\tDATA" : "\tCODE");
        run.out.str(segment.ns_flags & ne::NS_32BIT ? "\tUSE32\n" : "\tUSE16\n");
    }
    run.out.ch('\n');
}

bool has_null_segment(listing& run) {
    const std::vector<ne::segment_entry>& segments = run.segments.segment_table;
    const unsigned number = run.ne_hdr.ne_autodata;
    // An automatic data segment that the table does not have cannot begin
    // with a zero word.
    if (number == 0 || number > segments.size()) return false;
    // A word that the file does not hold whole is no NULL word.
    return ne::read_word(run.image().reader(), segment_data_offset(run, segments[number - 1])) == 0;
}

// Offsets are appended without clearing module_refs, so a second call would double them.
void load_module_refs(listing& run) {
    const std::uint16_t count = run.ne_hdr.ne_cmod;
    if (count == 0) return;
    const ne::table_bytes& table = run.checked(run.image().module_references());
    if (table.state == ne::table_state::too_large) run.fail(1, "internal error");
    note_if_cut(run, table, "module reference table");
    const ne::byte_view refs = table.view();
    for (std::size_t i = 0; i < count; ++i) run.segments.module_refs.push_back(*refs.u16(i * 2));
}

void list_module_refs(listing& run) {
    run.out.str("begin modref\n");
    for (std::string_view name : module_names(run)) run.out.ch('\t').name(name).ch('\n');
    run.out.ch('\n');
}

}  // namespace nelist
