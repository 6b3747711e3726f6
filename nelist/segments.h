// The segment table, the module reference table and the imported names.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "neformat/records.h"

namespace nelist {

class listing;

struct segment_state {
    std::vector<ne::segment_entry> segment_table;
    std::vector<std::uint16_t> module_refs;    // imported-names offset of each module's name
    std::vector<std::uint8_t> imported_names;  // see imported_names.h
    // The module names as the "begin modref" section listed them, upper-cased,
    // for the relocation lines that name them again.
    std::vector<std::string_view> module_names;
};

// Reads the segment table and writes the "begin segtab" section.
void list_segments(listing& run);
// True when the automatic data segment begins with a zero word in the file.
bool has_null_segment(listing& run);
void load_module_refs(listing& run);
void load_imported_names(listing& run);
// Writes the "begin modref" section.
void list_module_refs(listing& run);

// The file offset of a segment's data: ns_sector times the sector unit, in
// 32 bits.
std::uint32_t segment_data_offset(const listing& run, const ne::segment_entry& segment);

}  // namespace nelist
