// The entry table and the two name tables: exported entry points by ordinal.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace nelist {

class listing;

inline constexpr unsigned MAX_ENTRY_SLOTS = 4096;

struct entry_slot {
    std::uint16_t segment = 0;  // 0 = no entry at this ordinal
    std::uint16_t offset = 0;
    std::optional<std::string_view> name;
};

struct entry_state {
    std::vector<entry_slot> entry_slots;
    unsigned entry_count = 0;
    std::optional<std::string_view> module_name;
    std::uint16_t gp_segment = 0;
    std::uint16_t gp_offset = 0;
};

// Loads the entries and names and writes the "begin entry" section or, with
// -EXPORTS, the export lines.
void load_entries(listing& run);

}  // namespace nelist
