// Walking the entry table: bundles of a count byte, an indicator byte and
// count entries whose size depends on the indicator. Ordinals count from 1
// across the bundles in table order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "neformat/byte_view.h"

namespace ne {

inline constexpr std::uint8_t BUNDLE_UNUSED = 0x00;   // ordinals skipped, no entry bytes
inline constexpr std::uint8_t BUNDLE_MOVABLE = 0xFF;  // 6-byte movable-segment entries
// Any other indicator: 3-byte fixed entries in the segment of that number.

inline constexpr std::size_t FIXED_ENTRY_SIZE = 3;    // flags, offset word
inline constexpr std::size_t MOVABLE_ENTRY_SIZE = 6;  // flags, INT 3Fh, segment, offset word

// One entry of a fixed or movable bundle.
struct entry_point {
    std::uint8_t flags = 0;
    std::uint8_t segment = 0;
    std::uint16_t offset = 0;
};

// One bundle: its count and indicator bytes and the entry bytes the table holds.
struct entry_bundle {
    std::uint8_t count = 0;
    std::uint8_t indicator = 0;
    byte_view entries;  // the entry bytes present in the table

    // The bytes of one entry: FIXED_ENTRY_SIZE, MOVABLE_ENTRY_SIZE, or 0 when unused.
    std::size_t entry_size() const;
    // Entries whose bytes lie wholly in the table: `count` for a whole bundle.
    unsigned entries_present() const;
    // Entry i (0-based, below entries_present()) of a fixed or movable bundle.
    entry_point entry(unsigned i) const;
};

// What one step of the walk found.
enum class bundle_step {
    bundle,     // a whole bundle; the next one starts at `next`
    end,        // a zero count ends the table
    truncated,  // the table's bytes end inside this bundle (or before its header)
};

// One step of an entry-table walk.
struct entry_bundle_step {
    bundle_step kind = bundle_step::end;
    entry_bundle bundle;  // for `truncated`, the part that is present (count 0 if none)
    std::size_t next = 0;
};

// Decodes the bundle whose count byte is at `offset` of `table`.
entry_bundle_step read_entry_bundle(byte_view table, std::size_t offset);

}  // namespace ne
