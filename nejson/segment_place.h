// Where a segment's data and relocation records lie, as the listing places
// them.
#pragma once

#include <cstdint>

#include "neformat/records.h"

namespace nejson {

// The listing's sector unit: a 16-bit unit, nothing for shifts of 16 or
// more, the sign bit for a shift of 15, multiplied as its 32-bit pattern.
inline std::uint32_t segment_data_offset(const ne::segment_entry& segment, std::uint16_t ne_align) {
    const unsigned shift = ne_align & 0xFF;
    const std::uint16_t unit = shift < 16 ? static_cast<std::uint16_t>(1u << shift) : 0;
    const auto sector_unit = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(unit)));
    return std::uint32_t{segment.ns_sector} * sector_unit;
}

// A segment with data in the file and a length of 0 holds 64 KB.
inline std::uint32_t segment_data_length(const ne::segment_entry& segment) {
    return segment.ns_cbseg == 0 && segment.ns_sector != 0 ? 0x10000u : segment.ns_cbseg;
}

// The count word of its relocation records follows the data.
inline std::uint64_t segment_records_at(const ne::segment_entry& segment, std::uint16_t ne_align) {
    return std::uint64_t{segment_data_offset(segment, ne_align)} + segment_data_length(segment);
}

}  // namespace nejson
