#include "nelist/segment_code.h"

#include <algorithm>

#include "nelist/cut_file_note.h"
#include "nelist/listing.h"
#include "nelist/segments.h"

namespace nelist {

segment_code read_segment_code(listing& run, const ne::segment_entry& segment) {
    // A length of 0 stands for 64 KB, and the records follow all of them,
    // as the relocation listing finds them.
    const std::uint32_t length = segment.ns_cbseg == 0 ? 0x10000 : segment.ns_cbseg;
    const std::uint64_t data_at = segment_data_offset(run, segment);
    segment_code code;
    code.records_at = data_at + length;
    // A 64 KB segment is one block more than any table's.
    ne::table_bytes read = run.checked(run.image().read_block(data_at, length));
    note_if_cut(run, read, "segment data");
    code.bytes = std::move(read.bytes);
    code.held = read.held;
    return code;
}

}  // namespace nelist
