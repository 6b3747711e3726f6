// The "begin reloc" section: every relocation record and chained location.
#pragma once

#include <cstdint>

#include "neformat/records.h"
#include "nelist/fixups.h"

namespace nelist {

class listing;

// More records would not fit in one block below 64 KB.
inline constexpr std::uint16_t MAX_SEGMENT_RELOCATIONS = 8191;

void list_relocations(listing& run);
void list_segment_relocations(listing& run, fixup_line& last_fixup, fixup_targets& targets,
                              unsigned segment_number, const ne::segment_entry& segment);

}  // namespace nelist
