#include "nelist/entry_labels.h"

#include <algorithm>

#include "nelist/entries.h"

namespace nelist {

entry_labels::entry_labels(const entry_state& entries) {
    for (unsigned ordinal = 1; ordinal <= entries.entry_count && ordinal < entries.entry_slots.size(); ++ordinal) {
        const entry_slot& slot = entries.entry_slots[ordinal];
        if (slot.segment != 0) labels_.push_back({slot.segment, slot.offset, static_cast<std::uint16_t>(ordinal)});
    }
    // Taken in ordinal order, so a stable sort keeps it at each offset.
    std::stable_sort(labels_.begin(), labels_.end(), [](const entry_label& a, const entry_label& b) {
        return a.segment != b.segment ? a.segment < b.segment : a.offset < b.offset;
    });
}

std::span<const entry_label> entry_labels::of_segment(unsigned segment_number) const {
    // Entry segment numbers are 16-bit; no entry lies in a segment beyond them.
    if (segment_number > 0xFFFF) return {};
    const entry_label probe{static_cast<std::uint16_t>(segment_number), 0, 0};
    const auto [first, last] = std::equal_range(
        labels_.begin(), labels_.end(), probe,
        [](const entry_label& a, const entry_label& b) { return a.segment < b.segment; });
    return {first, last};
}

}  // namespace nelist
