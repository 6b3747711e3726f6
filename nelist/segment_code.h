// A code segment's bytes as the file stores them, read again for its
// disassembly after the relocation listing has let go of its own copy.
#pragma once

#include <cstdint>
#include <vector>

#include "neformat/byte_view.h"
#include "neformat/records.h"
#include "neformat/table.h"

namespace nelist {

class listing;

struct segment_code {
    // The segment's ns_cbseg bytes (65536 for a length of 0), zeros where
    // the file ends before them.
    ne::byte_buffer bytes;
    // How many of them the file holds: the disassembly covers these alone.
    std::size_t held = 0;
    // Where the count word of the segment's relocation records lies.
    std::uint64_t records_at = 0;

    ne::byte_view held_bytes() const { return ne::byte_view(bytes.data(), held); }
};

// The bytes of a segment with data in the file (ns_sector not 0).
segment_code read_segment_code(listing& run, const ne::segment_entry& segment);

}  // namespace nelist
