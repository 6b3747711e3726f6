/*
 * Decodes an entry table one bundle per call, leaving the loop to the caller, who passes each
 * step's next as the following offset until the kind is no longer bundle. The indicator fixes the
 * entry size, which in turn gives the bundle's length and the position of each entry.
 */
#include "neformat/entry_table.h"

namespace ne {

std::size_t entry_bundle::entry_size() const {
    if (indicator == BUNDLE_UNUSED) return 0;
    return indicator == BUNDLE_MOVABLE ? MOVABLE_ENTRY_SIZE : FIXED_ENTRY_SIZE;
}

unsigned entry_bundle::entries_present() const {
    std::size_t size = entry_size();
    // Unused bundles have no entry bytes to count, and a size of 0 must not reach the division.
    if (size == 0) return count;
    std::size_t whole = entries.size() / size;
    return static_cast<unsigned>(whole < count ? whole : count);
}

entry_point entry_bundle::entry(unsigned i) const {
    entry_point point;
    std::size_t base = i * entry_size();
    point.flags = entries.u8(base).value_or(0);
    if (indicator == BUNDLE_MOVABLE) {
        // Bytes 1 and 2 of a movable entry hold the INT 3Fh and are skipped.
        point.segment = entries.u8(base + 3).value_or(0);
        point.offset = entries.u16(base + 4).value_or(0);
    } else {
        point.segment = indicator;
        point.offset = entries.u16(base + 1).value_or(0);
    }
    return point;
}

entry_bundle_step read_entry_bundle(byte_view table, std::size_t offset) {
    entry_bundle_step step;
    auto count = table.u8(offset);
    if (!count) {
        step.kind = bundle_step::truncated;
        return step;
    }
    if (*count == 0) {
        step.kind = bundle_step::end;
        step.next = offset + 1;
        return step;
    }
    auto indicator = table.u8(offset + 1);
    if (!indicator) {
        step.kind = bundle_step::truncated;
        return step;
    }
    step.bundle.count = *count;
    step.bundle.indicator = *indicator;
    // Three fixed entries take 9 bytes, putting the next bundle at offset + 11; an unused bundle
    // takes only its two header bytes.
    std::size_t length = *count * step.bundle.entry_size();
    if (auto entries = table.slice(offset + 2, length)) {
        step.kind = bundle_step::bundle;
        step.bundle.entries = *entries;
        step.next = offset + 2 + length;
    } else {
        step.kind = bundle_step::truncated;
        step.bundle.entries = table.tail(offset + 2);
    }
    return step;
}

}  // namespace ne
