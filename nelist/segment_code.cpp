#include "nelist/segment_code.h"

#include <algorithm>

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
    // A 64 KB segment is one block more than any table's, and is read in
    // two halves, each within a read's 16-bit count.
    code.bytes.assign(length, 0);
    constexpr std::uint32_t HALF = 0x8000;
    for (std::uint32_t at = 0; at < length; at += HALF) {
        const auto count = static_cast<std::uint16_t>(std::min(HALF, length - at));
        const std::size_t got = run.read_at(code.bytes.data() + at, data_at + at, count);
        code.held += got;
        if (got < count) break;
    }
    return code;
}

}  // namespace nelist
