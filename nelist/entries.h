// The entry table and the two name tables: exported entry points by ordinal.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace nelist {

class listing;

// Slots indexed by ordinal; slot 0 is never an entry, so ordinals 1 to 4095 fit.
inline constexpr unsigned MAX_ENTRY_SLOTS = 4096;

struct entry_slot {
    std::uint16_t segment = 0;  // 0 = no entry at this ordinal
    std::uint16_t offset = 0;
    std::optional<std::string_view> name;  // points into the image's name tables
};

struct entry_state {
    std::vector<entry_slot> entry_slots;
    unsigned entry_count = 0;  // the last ordinal the entry table defines
    std::optional<std::string_view> module_name;
    std::uint16_t gp_segment = 0;  // the entry named "__GP"; 0 = none
    std::uint16_t gp_offset = 0;
};

// Loads the entries and names and writes the "begin entry" section or, with
// -EXPORTS, the export lines. With -DESCRIPTION the run ends here.
void load_entries(listing& run);

void load_entry_table(listing& run);
void load_nonresident_names(listing& run);
void load_resident_names(listing& run);
void list_entries(listing& run);
void list_exports(listing& run);

// A name of three or more copies of one character, as a mangled or blanked
// name looks.
bool is_repeated_char_name(std::string_view name);

}  // namespace nelist
