#include "nelist/segments.h"

#include "nelist/imported_names.h"
#include "nelist/listing.h"

namespace nelist {

std::uint32_t segment_data_offset(const listing& run, const ne::segment_entry& segment) {
    // A negative sector unit (shift 15) multiplies as its 32-bit pattern would.
    return std::uint32_t{segment.ns_sector} * static_cast<std::uint32_t>(run.align_unit);
}

void list_segments(listing& run) {
    const std::uint16_t count = run.ne_hdr.ne_cseg;
    if (count == 0) return;
    block table = run.alloc_zeroed(count, ne::segment_entry::SIZE);
    run.read_ne_at(table, run.ne_hdr.ne_segtab);
    std::vector<ne::segment_entry>& segments = run.segments.segment_table;
    for (std::size_t i = 0; i < count; ++i) {
        ne::byte_view row(table.data() + i * ne::segment_entry::SIZE, ne::segment_entry::SIZE);
        segments.push_back(*ne::decode_segment_entry(row));
    }

    run.out.str("begin segtab\n");
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const ne::segment_entry& segment = segments[i];
        run.out.ch('\t').dec(static_cast<std::uint32_t>(i + 1));
        run.out.ch('\t').hex(segment_data_offset(run, segment));
        run.out.ch('\t').hex(segment.ns_cbseg, 4);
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
    // Bytes that the read does not reach keep 0xFF: no data is no NULL word.
    std::uint8_t word[2] = {0xFF, 0xFF};
    run.read_at(word, segment_data_offset(run, segments[number - 1]), 2);
    return word[0] == 0 && word[1] == 0;
}

void load_module_refs(listing& run) {
    const std::uint16_t count = run.ne_hdr.ne_cmod;
    if (count == 0) return;
    block table = run.alloc_zeroed(count, 2);
    run.read_ne_at(table, run.ne_hdr.ne_modtab);
    ne::byte_view refs(table);
    for (std::size_t i = 0; i < count; ++i) run.segments.module_refs.push_back(*refs.u16(i * 2));
}

void list_module_refs(listing& run) {
    run.out.str("begin modref\n");
    for (std::string_view name : module_names(run)) run.out.ch('\t').name(name).ch('\n');
    run.out.ch('\n');
}

}  // namespace nelist
