// The segment table, the module reference table and the imported names.
#pragma once

#include <cstdint>
#include <vector>

#include "neformat/records.h"

namespace nelist {

class listing;

struct segment_state {
    std::vector<ne::segment_entry> segment_table;
};

// Reads the segment table and writes the "begin segtab" section.
void list_segments(listing& run);
// True when the automatic data segment begins with a zero word in the file.
bool has_null_segment(listing& run);
void load_module_refs(listing& run);
void load_imported_names(listing& run);
// Writes the "begin modref" section.
void list_module_refs(listing& run);

}  // namespace nelist
