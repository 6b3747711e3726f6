#include "nelist/relocations.h"

#include <algorithm>

#include "nelist/cut_file_note.h"
#include "nelist/listing.h"
#include "nelist/segment_image.h"
#include "nelist/segments.h"

namespace nelist {

void list_relocations(listing& run) {
    const std::uint32_t csip = run.ne_hdr.ne_csip;
    run.out.str("begin reloc\n");
    run.out.ch('\t').dec(csip >> 16).ch('\t').hex(csip & 0xFFFF, 4).str("\t[e] start\n");
    fixup_line last_fixup;
    // One set of target texts for the whole section: its segments name the
    // same modules and entries.
    fixup_targets targets(run);
    const std::vector<ne::segment_entry>& segments = run.segments.segment_table;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].ns_flags & ne::NS_RELOCINFO) {
            list_segment_relocations(run, last_fixup, targets, static_cast<unsigned>(i + 1), segments[i]);
        }
    }
    run.out.ch('\n');
}

void list_segment_relocations(listing& run, fixup_line& last_fixup, fixup_targets& targets,
                              unsigned segment_number, const ne::segment_entry& segment) {
    const std::uint64_t data_at = segment_data_offset(run, segment);
    // A segment with data in the file and a length of 0 holds 64 KB; its
    // records follow all of them.
    std::uint32_t data_length = segment.ns_cbseg;
    if (data_length == 0 && segment.ns_sector != 0) data_length = 0x10000;
    const std::uint64_t records_at = data_at + data_length;

    const ne::relocation_block relocations = run.image().read_relocations(records_at, MAX_SEGMENT_RELOCATIONS);
    // The segment's data come before its records: a file that ends before
    // the count word may end inside the data already.
    if (!relocations.count) {
        note_if_past_end(run, records_at, "segment data");
        note_if_past_end(run, records_at + 2, "relocation records");
    }
    if (relocations.stored_count == 0) return;
    if (relocations.records.state == ne::table_state::too_large) run.fail(1, "compressed relocation records?");

    // No block reaches 64 KB: the last byte of a 64 KB segment stays outside
    // the image.
    // A segment without data still gets a block of one byte, as every block
    // of the listing has at least one.
    const auto image_length = static_cast<std::uint16_t>(std::clamp<std::uint32_t>(data_length, 1, 0xFFFF));
    ne::table_bytes image_bytes = run.image().read_block(data_at, image_length);
    run.checked(image_bytes);
    segment_image image(std::move(image_bytes.bytes));
    const ne::table_bytes& records = run.checked(relocations.records);
    note_if_cut(run, records, "relocation records");

    fixup_lines lines(run, targets, image, segment_number);
    segment_fixups(run, last_fixup, image).walk_fixups(records.view(), lines);
    if (segment_number == run.entries.gp_segment) list_gp_table(run, image);
}

}  // namespace nelist
