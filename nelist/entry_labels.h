// The entry points of the file by segment and offset, for the labels of the
// disassembly.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace nelist {

struct entry_state;

struct entry_label {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    std::uint16_t ordinal = 0;
};

class entry_labels {
public:
    // The entries that the entry section lists: ordinals 1 to the last the
    // entry table defines, each with a segment.
    explicit entry_labels(const entry_state& entries);

    // The entries of segment `segment_number`, by offset and, at one offset,
    // by ordinal.
    std::span<const entry_label> of_segment(unsigned segment_number) const;

private:
    std::vector<entry_label> labels_;  // by segment, offset and ordinal
};

}  // namespace nelist
